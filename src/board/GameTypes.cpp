/*
 * Turns enumeration values into fixed texts through a set of ToString overloads, where the
 * argument's type selects the switch that runs. The overloads share no state and do not call each
 * other. The returned pointers refer to string literals, so they stay valid for the whole run and
 * must not be freed.
 */
#include "board/GameTypes.h"

const char* ToString(CELL_GRID_TYPE v) {
  switch (v) {
    case CELL_GRID_TYPE::NONE: return "NONE";
    case CELL_GRID_TYPE::ACTIVE: return "ACTIVE";
    case CELL_GRID_TYPE::INACTIVE: return "INACTIVE";
    case CELL_GRID_TYPE::OCCUPIED: return "OCCUPIED";
    case CELL_GRID_TYPE::TRAIN_WORK: return "TRAIN_WORK";
  }
  // Reached by a value that matches no case, such as the integer 7 cast to the enumeration. The
  // switch has no default, so compilers can warn when a new member lacks its case.
  return "?";
}

const char* ToString(CELL_ITEM v) {
  switch (v) {
    case CELL_ITEM::NONE: return "NONE";
    case CELL_ITEM::PLAYER: return "PLAYER";
    case CELL_ITEM::ENEMY: return "ENEMY";
    case CELL_ITEM::TRAIN: return "TRAIN";
    case CELL_ITEM::GATE: return "GATE";
    case CELL_ITEM::CRYSTEL: return "CRYSTEL";
  }
  return "?";
}

const char* ToString(GAME_STATE v) {
  switch (v) {
    case GAME_STATE::NONE: return "NONE";
    case GAME_STATE::START: return "START";
    case GAME_STATE::PAUSE: return "PAUSE";
    case GAME_STATE::WIN: return "WIN";
    case GAME_STATE::LOOSE: return "LOOSE";
  }
  return "?";
}

const char* ToString(HERO_STATE v) {
  switch (v) {
    case HERO_STATE::IDLE: return "IDLE";
    case HERO_STATE::RUN: return "RUN";
    case HERO_STATE::WORKING: return "WORKING";
    case HERO_STATE::CHEER: return "CHEER";
  }
  return "?";
}

const char* ToString(ENEMY_STATE v) {
  switch (v) {
    case ENEMY_STATE::EGG: return "EGG";
    case ENEMY_STATE::MONSTER: return "MONSTER";
    case ENEMY_STATE::IDLE: return "IDLE";
    case ENEMY_STATE::ATTACK: return "ATTACK";
    case ENEMY_STATE::DIE: return "DIE";
  }
  return "?";
}

const char* ToString(MONSTER_STATE v) {
  switch (v) {
    case MONSTER_STATE::IDLE: return "IDLE";
    case MONSTER_STATE::ATTACK: return "ATTACK";
    case MONSTER_STATE::DIE: return "DIE";
  }
  return "?";
}

const char* ToString(TRAIN_STATE v) {
  switch (v) {
    // TRAIN_STATE is unscoped, so its members are named here without the enumeration in front.
    case PROGRESS: return "PROGRESS";
    case COMPLETED: return "COMPLETED";
  }
  return "?";
}

const char* ToString(OBJECT_TYPE v) {
  switch (v) {
    case COINS: return "COINS";
    case GEMS: return "GEMS";
    case CHEST: return "CHEST";
  }
  return "?";
}
