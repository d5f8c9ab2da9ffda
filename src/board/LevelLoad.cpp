#include "board/LevelLoad.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "board/BoardEconomy.h"
#include "board/BoardUnits.h"
#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "board/Wallet.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {
bool Contains(const std::vector<Cell*>& list, const Cell* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}
}  // namespace

// ---------------------------------------------------------------- offline time

std::optional<double> LevelLoad::TimeSceneLastOpen() {
  engine::Clock& clock = grid_.world().clock();
  engine::Prefs& prefs = grid_.world().prefs();
  const engine::DateTime now1 = clock.Now();
  const engine::DateTime now2 = clock.Now();
  const std::string s = prefs.HasKey(LevelLoad::kQuitKey) ? prefs.GetString(LevelLoad::kQuitKey)
                                               : std::to_string(engine::ToLocalCode(now2));
  int64_t code = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), code);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  std::optional<engine::DateTime> then = engine::FromLocalCode(code, clock.UtcOffsetMinutes());
  if (!then) return std::nullopt;
  return static_cast<double>(now1.localTicks() - then->localTicks()) / engine::kTicksPerSecond;
}

int32_t LevelLoad::OfflineSeconds(std::optional<double> span) {
  if (!span || !(*span > 0.0)) return 0;  // unreadable, clock set back, or no time at all
  if (*span >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(*span);
}

float LevelLoad::OfflineDamage(int32_t seconds, int32_t heroPower, int32_t defendPower) {
  if (seconds <= 0 || heroPower <= 0 || defendPower <= 0) return 0.0f;
  double d = static_cast<double>(seconds) * 10.0 * heroPower / defendPower;
  return static_cast<float>(std::min(d, static_cast<double>(std::numeric_limits<float>::max())));
}

// ---------------------------------------------------------------- level load

// A won level comes back won: no dragon on the gate, the game state WIN, and the victory chest where
// the dragon stood if it has not paid yet (once it has, the HUD shows the win panel).
void LevelLoad::LoadBoard() {
  const int32_t won = GameManager::instance ? GameManager::instance->LevelWon() : GameManager::kNotWon;
  grid_.m_LevelWon = won != GameManager::kNotWon;
  LoadCells();
  PlaceHomeIndicator();
  ApplyOfflineProgress();
  if (GameManager::instance) GameManager::instance->GameState = grid_.m_LevelWon ? GAME_STATE::WIN : GAME_STATE::START;
  Wallet* wallet = grid_.world().Get<Wallet>();
  if (won == GameManager::kWonChestWaiting && wallet && grid_.GateCellIndex >= 0 &&
      grid_.GateCellIndex < static_cast<int32_t>(grid_.m_Cells.size()))
    wallet->Set3DChestHere(grid_.m_Cells[grid_.GateCellIndex]->Position, Wallet::kChestCoins, Wallet::kChestGems);
  if (!grid_.m_LevelWon) grid_.world().audio().PlayMusic();  // a level that loads won stays as quiet as its win left it
}

void LevelLoad::LoadCells() {
  for (size_t i = 0; i < grid_.m_Cells.size(); ++i) {
    Cell* c = grid_.m_Cells[i];
    c->LoadData();
    c->ContentChanged();
    CellDataFile& r = c->CellFile;
    if (r.GridType == CELL_GRID_TYPE::TRAIN_WORK) {
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->ContentChanged();
      c->SaveCellData();
    }
    if (r.GridType == CELL_GRID_TYPE::ACTIVE && r.GridItem == CELL_ITEM::NONE) {
      grid_.m_AvilabelCell.push_back(c);
      continue;
    }
    const int32_t index = static_cast<int32_t>(i);
    if (index != grid_.GateCellIndex) {
      if (BoardUnits* units = grid_.Units()) units->PlaceItems(grid_, index, false);
      continue;
    }
    r.GridItem = CELL_ITEM::GATE;
    c->ContentChanged();
    c->SaveCellData();
    if (i > 0) {
      grid_.m_Cells[i - 1]->CellFile.GridType = CELL_GRID_TYPE::OCCUPIED;
      grid_.m_Cells[i - 1]->ContentChanged();
      grid_.m_Cells[i - 1]->SaveCellData();
    }
    r.GridType = CELL_GRID_TYPE::OCCUPIED;
    c->ContentChanged();
    c->SaveCellData();
    if (i + 1 < grid_.m_Cells.size()) {
      // The cell after the gate has not read its stored record yet: read it first, so what stands
      // there (a damaged egg, a knight) is kept and only its type changes.
      Cell* next = grid_.m_Cells[i + 1];
      next->LoadData();
      next->CellFile.GridType = CELL_GRID_TYPE::OCCUPIED;
      next->ContentChanged();
      next->SaveCellData();
    }
    if (!grid_.m_LevelWon)
      if (BoardUnits* units = grid_.Units()) units->PlaceDragon(grid_, index);
  }
}

void LevelLoad::PlaceHomeIndicator() {
  if (BoardEconomy* economy = grid_.world().registry().Provided<BoardEconomy>())
    economy->PlaceHomeIndicator(grid_);
  else
    grid_.world().log().Warning(kNoHomeWarning);
}

// The time away works on the targets next to knights: seconds × 10 × power ÷ defend power of damage
// (of work done, for a mill). Each egg takes the share of the first knight that reaches it; a mill
// cell takes every neighbouring knight's share.
void LevelLoad::ApplyOfflineProgress() {
  const int32_t seconds = grid_.LastOpnedBefore_Sec;
  if (seconds <= 0) return;
  BoardUnits* units = grid_.Units();
  if (!units) return;
  std::vector<Cell*> eggsDone;
  units->ForEachKnight(grid_.world(), [&](Cell* own, int32_t power) {
    if (!own) return;
    for (Cell* n : own->Neighbers) {
      CellDataFile& r = n->CellFile;
      if (r.GridType != CELL_GRID_TYPE::OCCUPIED) continue;
      if (r.GridItem != CELL_ITEM::ENEMY && r.GridItem != CELL_ITEM::TRAIN) continue;
      if (r.GridItem == CELL_ITEM::ENEMY) {
        if (Contains(eggsDone, n)) continue;
        eggsDone.push_back(n);
      }
      const float damage = OfflineDamage(seconds, power, r.EnemyPower);
      if (damage <= 0.0f) continue;
      if (r.GridItem == CELL_ITEM::TRAIN) {
        r.EnemyHelth = std::min(r.EnemyHelth + damage, std::numeric_limits<float>::max());
        n->SaveCellData();
        continue;
      }
      units->OfflineDamageToEgg(grid_, n, damage);
    }
  });
}

// The level as a fresh install has it: each cell gets the reset entry's type and item, and the
// level's own record for everything else (knight power, defend power, damage, mill work) where the
// entry keeps the level's item; the purchases and the win are forgotten too.
void LevelLoad::ResetLevel() {
  for (size_t k = 0; k < grid_.m_Cells.size(); ++k) {
    Cell* c = grid_.m_Cells[k];
    CellDataFile fresh;
    CELL_GRID_TYPE tag = c->CellFile.GridType;
    CELL_ITEM item = c->CellFile.GridItem;
    if (k < grid_.LevelData.Cells.size()) {
      tag = grid_.LevelData.Cells[k].DafaultTag;
      item = grid_.LevelData.Cells[k].DafaultItem;
    }
    if (item == c->InitialFile.GridItem) fresh = c->InitialFile;
    fresh.GridType = tag;
    fresh.GridItem = item;
    c->CellFile = fresh;
    c->ContentChanged();
    c->SaveCellData();
    c->LockSaves();  // nothing of the old board may overwrite the defaults before the reload
  }
  GameManager::ForgetProgress(grid_.world().prefs());
  grid_.world().ReloadScene();
}

