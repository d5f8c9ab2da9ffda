/*
 * Gathers what can be observed of the running game into one JSON object. ReportState is the entry:
 * it passes the world to one helper per section, and each helper searches the world for its
 * component type and returns an array, an object or null. The game and grid managers are looked up
 * only while scene 1 is active, so elsewhere their fields come out as null, empty or "NONE". The
 * other two public functions serve lookups: a cell number to a world point, and a control name to
 * its button.
 */
#include "app/StateReport.h"

#include <algorithm>
#include <map>

#include "app/Application.h"
#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "economy/Home.h"
#include "economy/Train.h"
#include "economy/TrainIndicator.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/UIManager.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"

using nlohmann::json;

namespace {

json Vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

// JSON null keeps "on no cell" distinct from cell 0, which is a valid index.
json CellIndexOrNull(const Cell* c) { return c ? json(c->Index) : json(nullptr); }

// A null grid gives an empty array, not null, so "cells" is an array in every scene.
json ReportCells(GridHelper* grid) {
  json cells = json::array();
  if (!grid) return cells;
  for (const Cell* c : grid->m_Cells) {
    const CellDataFile& r = c->CellFile;
    cells.push_back({{"index", c->Index},
                     {"type", ToString(r.GridType)},
                     {"item", ToString(r.GridItem)},
                     {"heroPower", r.HeroPower},
                     {"enemyType", r.EnemyType},
                     {"enemyPower", r.EnemyPower},
                     {"enemyHelth", r.EnemyHelth}});
  }
  return cells;
}

json ReportKnights(engine::World& world) {
  json out = json::array();
  for (Hero* h : world.FindObjectsOfType<Hero>()) {
    out.push_back({{"name", h->gameObject().name()},
                   {"cell", h->IsHeld() ? json(nullptr) : CellIndexOrNull(h->CurrentCell)},
                   {"power", h->HeroPower},
                   {"state", ToString(h->HeroState())},
                   {"position", Vec(h->transform().position())}});
  }
  return out;
}

std::string TrainStateName(const Train& t);

// The fields shared by the four kinds of target, read through their common IndicatorHandler base.
// The state comes in as text because each kind keeps it in its own way: a crystal, for one, has
// only MinedOut() to ask.
json Target(const char* kind, const IndicatorHandler& t, const std::string& state) {
  return {{"kind", kind},
          {"cell", CellIndexOrNull(t.CurrentCell)},
          {"state", state},
          {"health", t.CurrentHelth},
          {"defend", t.DefendPower},
          {"workers", t.WorkerCount()}};
}

// The array runs eggs, crystals, gates, then mills, and only eggs carry a "reward". A mill is
// listed here as long as its Train is found in the world.
json ReportTargets(engine::World& world) {
  json out = json::array();
  for (Enemy* e : world.FindObjectsOfType<Enemy>()) {
    json t = Target("egg", *e, ToString(e->EnemyState()));
    t["reward"] = e->AfterDieCoins;
    out.push_back(std::move(t));
  }
  for (Crystal* c : world.FindObjectsOfType<Crystal>())
    out.push_back(Target("crystal", *c, c->MinedOut() ? "MINED" : "IDLE"));
  for (Monster* m : world.FindObjectsOfType<Monster>())
    out.push_back(Target("gate", *m, ToString(m->MonsterState)));
  for (Train* t : world.FindObjectsOfType<Train>()) out.push_back(Target("mill", *t, TrainStateName(*t)));
  return out;
}

json ReportPickups(engine::World& world) {
  json out = json::array();
  for (Collect3D* p : world.FindObjectsOfType<Collect3D>()) {
    // A collected pickup can still be found in the world; skipping it leaves only piles that are
    // yet to be taken.
    if (p->Collected()) continue;
    out.push_back({{"kind", ToString(p->ObjectType)},
                   {"position", Vec(p->transform().position())},
                   {"coins", p->TotalCoins},
                   {"gems", p->TotalGems}});
  }
  return out;
}

json ReportHome(engine::World& world) {
  Home* home = world.FindObjectOfType<Home>();
  if (!home) return nullptr;
  return {{"progress", home->Progress()}, {"yield", home->ArchiveCoins}, {"upgradeCost", home->UpgradeCost()}};
}

json IntList(const std::vector<int>& v) { return json(v); }

// Joins the two mill components by MillIndex. The map also sorts the output by mill number,
// whatever order the world search returns. An entry exists only because one of the two loops
// stored a pointer in it, so a mill without a panel is sure to have a train.
json ReportMills(engine::World& world) {
  // A locked mill is its Train; an unlocked one has only its production panel left.
  std::map<int, std::pair<Train*, TrainIndicator*>> mills;
  for (Train* t : world.FindObjectsOfType<Train>()) mills[t->MillIndex].first = t;
  for (TrainIndicator* p : world.FindObjectsOfType<TrainIndicator>()) mills[p->MillIndex].second = p;
  json out = json::array();
  for (const auto& [index, mill] : mills) {
    const auto& [train, panel] = mill;
    json m{{"mill", index}};
    // The panel is asked first, so a mill for which both components are found counts as unlocked.
    if (panel) {
      m["state"] = ToString(COMPLETED);
      m["cells"] = IntList(panel->CellIndices);
      m["activated"] = panel->Activated();
      m["automated"] = panel->isAutomation;
      m["yield"] = panel->CoinsArchive;
      m["upgradeCost"] = panel->UpdateCoinCost;
      m["fill"] = panel->Fill();
    } else {
      // StartHelth 40 with CurrentHelth 40 gives 0, and with CurrentHelth 0 gives 1. The test
      // avoids a division by zero, and the clamp below holds the result in range when health lies
      // below zero or above its start.
      const float work = train->StartHelth > 0 ? (train->StartHelth - train->CurrentHelth) / train->StartHelth : 0.0f;
      m["state"] = ToString(train->TrainState);
      m["cells"] = IntList(train->CellIndices());
      m["activated"] = false;
      m["automated"] = false;
      m["yield"] = nullptr;
      m["upgradeCost"] = nullptr;
      m["fill"] = std::clamp(work, 0.0f, 1.0f);  // the work done on the locked mill
    }
    out.push_back(std::move(m));
  }
  return out;
}

std::string TrainStateName(const Train& t) { return ToString(t.TrainState); }

json HudJson(const HudState& h) {
  return {{"coins", h.coins},
          {"gems", h.gems},
          {"knightCount", h.knightCount},
          {"knightCost", h.knightCost},
          {"buyInteractable", h.buyInteractable},
          {"homeUpgradeInteractable", h.homeUpgradeInteractable},
          {"millUpgradeInteractable", h.millUpgradeInteractable},
          {"panel", h.panel},
          {"dialog", h.dialog}};
}

}  // namespace

// Prefers the live board and falls back to the level's own list. There at() throws for a number
// outside the list; a negative k becomes a huge size_t and throws as well.
glm::vec3 CellWorldPosition(Application& app, int k) {
  GridHelper* grid = GridHelper::instance;
  if (grid && k >= 0 && k < static_cast<int>(grid->m_Cells.size())) return grid->m_Cells[k]->Position;
  return app.level().cells.at(static_cast<size_t>(k)).position;
}

// Splits the name at its first slash: "Mill0/ActivateBTN" gives head "Mill0" and rest
// "ActivateBTN", and any later slash stays in rest. The first matching button that is active in
// the hierarchy wins at once; otherwise the first inactive match is returned, or null when nothing
// matches.
engine::Button* FindButton(engine::World& world, const std::string& name) {
  std::string head = name, rest;
  if (auto slash = name.find('/'); slash != std::string::npos) {
    head = name.substr(0, slash);
    rest = name.substr(slash + 1);
  }
  engine::Button* fallback = nullptr;
  for (engine::Button* b : world.FindObjectsOfType<engine::Button>(true)) {
    engine::GameObject& obj = b->gameObject();
    // A name ending in its only slash also lands here, so "Mill0/" is looked up like "Mill0".
    if (rest.empty()) {
      if (obj.name() != head) continue;
    } else {
      // the named object is an ancestor, the rest its relative path down to the button
      bool match = false;
      // Climbs from the button to each ancestor called head and checks that rest leads from there
      // back to this very button. That keeps apart children that have the same name under
      // different mills.
      for (engine::Transform* p = obj.transform().parent(); p && !match; p = p->parent())
        match = p->gameObject().name() == head && p->Find(rest) == &obj.transform();
      if (!match) continue;
    }
    if (obj.activeInHierarchy()) return b;
    if (!fallback) fallback = b;
  }
  return fallback;
}

json ReportState(Application& app) {
  engine::World& world = app.world();
  json s;
  s["scene"] = world.activeScene();
  s["time"] = world.time();
  // Both managers stay null outside scene 1, and every use of them below allows for that.
  GameManager* gm = world.activeScene() == 1 ? world.Get<GameManager>() : nullptr;
  GridHelper* grid = world.activeScene() == 1 ? world.Get<GridHelper>() : nullptr;
  s["gameState"] = gm ? ToString(gm->GameState) : "NONE";
  CollectionManager* wallet = CollectionManager::instance;
  // Without a wallet the amounts come from the saved preferences, with 200 coins and 10 gems as
  // the defaults.
  s["coins"] = wallet ? json(wallet->Coins()) : json(world.prefs().GetInt("m_Coins", 200));
  s["gems"] = wallet ? json(wallet->Gems()) : json(world.prefs().GetInt("m_Gems", 10));
  s["knightCost"] = gm ? json(gm->CurrentZereriCost) : json(nullptr);
  s["homeUpgradeCost"] = gm ? json(gm->UpdateHomeCost) : json(nullptr);
  s["maxKnights"] = gm ? json(gm->MaxZereriGround) : json(nullptr);
  s["cells"] = ReportCells(grid);
  json available = json::array();
  if (grid)
    for (const Cell* c : grid->m_AvilabelCell) available.push_back(c->Index);
  s["available"] = available;
  s["knights"] = ReportKnights(world);
  s["targets"] = ReportTargets(world);
  s["pickups"] = ReportPickups(world);
  s["home"] = ReportHome(world);
  s["mills"] = ReportMills(world);
  // The HUD is null outside scene 1 and also when that scene has no UIManager.
  if (UIManager* ui = world.activeScene() == 1 ? world.Get<UIManager>() : nullptr) {
    const HudState h = ui->Report();
    s["hud"] = HudJson(h);
  } else {
    s["hud"] = nullptr;
  }
  // what a listener hears: the loop on or off (off once a fade has begun), everything held
  engine::Audio& audio = world.audio();
  s["audio"] = {{"music", audio.musicPlaying()}, {"paused", audio.paused()}};
  return s;
}
