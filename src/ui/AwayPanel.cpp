/*
 * Works out what happened during an absence by comparing two snapshots of the board. OnCreate
 * copies the stored cell and pickup records; the first frame in the START state compares them with
 * the live cells and piles, fills the summary and opens the panel if there is something to tell.
 * OnCreate has to run before the level load changes those records, or the differences would be
 * lost.
 */
#include "ui/AwayPanel.h"

#include <cmath>
#include <cstdio>

#include "board/Cell.h"
#include "board/CellDataFile.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/Collect3D.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace {

// Keeps at most two units and drops the rest: 3,900 s gives "1 h 05 min", 90,000 s gives "1 d 1
// h".
std::string Duration(int32_t seconds) {
  const int h = seconds / 3600, m = (seconds % 3600) / 60;
  char buf[48];
  if (h >= 24) std::snprintf(buf, sizeof buf, "%d d %d h", h / 24, h % 24);
  else if (h > 0) std::snprintf(buf, sizeof buf, "%d h %02d min", h, m);
  else if (m > 0) std::snprintf(buf, sizeof buf, "%d min", m);
  else std::snprintf(buf, sizeof buf, "%d s", seconds);
  return buf;
}

// Rounds halves up, so 2.5 gives 3; "%.0f" alone would normally round it to the even 2.
std::string Whole(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::floor(v + 0.5));
  return buf;
}

}  // namespace

std::vector<std::string> AwaySummary::Lines() const {
  std::vector<std::string> out;
  out.push_back("Away " + Duration(seconds) + ": knights dealt " + Whole(damage) + " damage");
  if (eggsBeaten > 0)
    out.push_back(std::to_string(eggsBeaten) + (eggsBeaten == 1 ? " egg" : " eggs") + " beaten, piles of " +
                  std::to_string(pileCoins) + " coins");
  else
    out.push_back("No egg beaten yet");
  // Below 0.5 the work would round to 0, so the line says there was none.
  if (millWork >= 0.5f) out.push_back("Mill work done: " + Whole(millWork) + " of 100");
  else out.push_back("No mill work");
  return out;
}

bool AwayPanel::open() const { return Panel && Panel->activeSelf(); }

void AwayPanel::Close() {
  if (Panel) Panel->SetActive(false);
}

void AwayPanel::OnCreate() {
  for (const auto& [key, value] : world().prefs().All())
    if (key.rfind("Level_1_", 0) == 0 || key.rfind("Pickup_", 0) == 0)
      if (auto* s = std::get_if<std::string>(&value)) before_[key] = *s;
  engine::Ref<AwayPanel> self(this);
  if (AwayOkBTN) AwayOkBTN->AddListener([self] { if (self) self->Close(); });
}

void AwayPanel::OnFrame() {
  if (done_) return;
  if (!GameManager::instance || GameManager::instance->GameState != GAME_STATE::START || !GridHelper::instance)
    return;
  // Set before the early returns below, so the comparison is tried once per panel.
  done_ = true;
  summary_.seconds = GridHelper::instance->LastOpnedBefore_Sec;
  // A quick restart is not "away": the card waits for a real absence.
  if (summary_.seconds < kMinSeconds) return;
  for (Cell* c : GridHelper::instance->m_Cells) {
    if (!c) continue;
    auto it = before_.find(Cell::KeyFor(c->Index));
    if (it == before_.end()) continue;  // never stored: nothing worked on it before this start
    auto was = ParseCellData(it->second);
    if (!was || was->GridType != CELL_GRID_TYPE::OCCUPIED) continue;
    const CellDataFile& now = c->CellFile;
    // EnemyHelth counts upward here: 30 stored and 75 now is 45 damage, and an egg gone since then
    // adds the remaining 70 of its 100.
    if (was->GridItem == CELL_ITEM::ENEMY) {
      if (now.GridItem == CELL_ITEM::ENEMY) {
        summary_.damage += std::max(0.0f, now.EnemyHelth - was->EnemyHelth);
      } else {
        ++summary_.eggsBeaten;
        summary_.damage += std::max(0.0f, 100.0f - was->EnemyHelth);
      }
    } else if (was->GridItem == CELL_ITEM::TRAIN && now.GridItem == CELL_ITEM::TRAIN) {
      summary_.millWork += std::max(0.0f, now.EnemyHelth - was->EnemyHelth);  // work done on the mill's cells
    }
  }
  // A coin pile whose key was not stored before the load is taken as new and counted for the
  // beaten eggs.
  for (Collect3D* p : world().FindObjectsOfType<Collect3D>())
    if (p->ObjectType == COINS && !before_.count("Pickup_" + std::to_string(p->StoreId))) summary_.pileCoins += p->TotalCoins;
  if (!summary_.Any()) return;
  const std::vector<std::string> lines = summary_.Lines();
  for (size_t i = 0; i < Lines.size(); ++i)
    if (Lines[i]) Lines[i]->text = i < lines.size() ? lines[i] : "";
  if (Panel) Panel->SetActive(true);
}
