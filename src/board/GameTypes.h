#pragma once
// Every enumeration of the game. Values are stored as integers in the cell records and must never
// change. Enumerations that share a member name (NONE, IDLE, ATTACK, DIE) are scoped.
#include <cstdint>

enum class CELL_GRID_TYPE : int32_t { NONE = 0, ACTIVE = 1, INACTIVE = 2, OCCUPIED = 3, TRAIN_WORK = 4 };

enum class CELL_ITEM : int32_t { NONE = 0, PLAYER = 1, ENEMY = 2, TRAIN = 3, GATE = 4, CRYSTEL = 5 };

enum class GAME_STATE : int32_t { NONE = 0, START = 1, PAUSE = 2, WIN = 3, LOOSE = 4 };

enum GAME_ENVIRONMENT : int32_t { GRASSLAND1 = 0, GRASSLAND2 = 1, GRASSLAND3 = 2 };

enum class HERO_STATE : int32_t { IDLE = 0, RUN = 1, WORKING = 2, CHEER = 3 };

enum class ENEMY_STATE : int32_t { EGG = 0, MONSTER = 1, IDLE = 2, ATTACK = 3, DIE = 4 };

enum class MONSTER_STATE : int32_t { IDLE = 0, ATTACK = 1, DIE = 2 };

enum TRAIN_STATE : int32_t { PROGRESS = 0, COMPLETED = 1 };

enum OBJECT_TYPE : int32_t { COINS = 0, GEMS = 1, CHEST = 2 };

// Range checks for values read back from the store.
constexpr bool IsGridType(int32_t v) { return v >= 0 && v <= 4; }
constexpr bool IsCellItem(int32_t v) { return v >= 0 && v <= 5; }

// Member names as the driver and the log show them.
const char* ToString(CELL_GRID_TYPE v);
const char* ToString(CELL_ITEM v);
const char* ToString(GAME_STATE v);
const char* ToString(HERO_STATE v);
const char* ToString(ENEMY_STATE v);
const char* ToString(MONSTER_STATE v);
const char* ToString(TRAIN_STATE v);
const char* ToString(OBJECT_TYPE v);
