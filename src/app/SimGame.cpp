/*
 * Plays the game without a window, on a fixed time step and a hand-moved clock, and records what
 * happens. Callers launch it, take a snapshot with Look, and act through Perform, whose taps and
 * drags become pointer input that Step feeds to the world one frame at a time. After each frame
 * Watch compares the world with what it saw before and adds to the events and samples, while
 * earnings arrive through a static listener on CollectionManager. That listener, GameManager,
 * GridHelper and UIManager are reached through statics, so two running games in one process would
 * share them.
 */
#include "app/SimGame.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/GameScene.h"
#include "app/StateReport.h"
#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "economy/Home.h"
#include "economy/Train.h"
#include "economy/TrainIndicator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/UIManager.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"

// OnEarned finds the source by comparing the listener's string with these names, so a name changed
// here alone would make its earnings go uncounted.
const char* EarnSourceName(EarnSource s) {
  switch (s) {
    case EarnSource::Eggs: return "eggs";
    case EarnSource::Crystals: return "crystals";
    case EarnSource::Home: return "home";
    case EarnSource::Mills: return "mills";
    case EarnSource::Chest: return "chest";
  }
  return "?";
}

namespace {

// The process id and a counter make the name, so several games in one process, or several
// processes at once, get separate folders.
std::filesystem::path FreshTempDir() {
  static std::atomic<int> counter{0};
  // A RAM folder when the machine has one: the store's writes then cost no disk.
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  for (;;) {
    auto dir = base / ("cellkeep-sim-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // False without an error means the folder already exists, perhaps left by an earlier process
    // with the same id; the loop then tries the next number.
    if (std::filesystem::create_directory(dir, ec)) return dir;
    if (ec) throw std::runtime_error("cannot make a temporary data folder in " + base.string());
  }
}

bool Playing() { return GameManager::instance && GameManager::instance->GameState == GAME_STATE::START; }

}  // namespace

SimGame::SimGame(AppOptions options) : options_(std::move(options)) {
  if (options_.dataDir.empty()) {
    tempDir_ = FreshTempDir();
    options_.dataDir = tempDir_;
  }
  // AdvanceClock works on the manual clock, so the system clock is turned off whatever the caller
  // asked for.
  options_.systemClock = false;
  app_ = std::make_unique<Application>(options_);
}

SimGame::~SimGame() {
  // The listener holds this object, so it goes first; the application goes next, before the folder
  // it was given for its data is deleted.
  CollectionManager::EarningsListener = nullptr;
  app_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

bool SimGame::running() const { return app_->running(); }

void SimGame::Launch() {
  // Launching a running game does nothing. After a Quit, the totals, events and samples carry on,
  // while the input state and the watch maps start afresh, because those maps are keyed by the
  // addresses of objects in the old scene.
  if (running()) return;
  CollectionManager::EarningsListener = [this](const char* source, int32_t coins, int32_t gems) {
    OnEarned(source, coins, gems);
  };
  held_ = false;
  pendingDown_.reset();
  eggsAlive_.clear();
  controls_.clear();
  crystals_.clear();
  millsUnlocked_ = 0;
  app_->Launch(kGameScene);
  // the board loads in the first frame; a frame more and every start has run
  for (int i = 0; i < 3 && running(); ++i) Step();
}

void SimGame::Quit() {
  if (!running()) return;
  // Must come before the application quits, since time() returns only the base once the game is
  // stopped. With a base of 100 and a world time of 20, it stays at 120 after the quit.
  timeBase_ = time();
  app_->Quit();
  CollectionManager::EarningsListener = nullptr;
}

// Moves the wall clock alone: no frame runs and time() stays the same. The seconds are rounded to
// whole ticks and added to the clock's present reading.
void SimGame::AdvanceClock(double seconds) {
  engine::ManualClock& clock = app_->manualClock();
  clock.SetUtc(clock.Now().utcTicks + std::llround(seconds * double(engine::kTicksPerSecond)));
}

double SimGame::time() const { return running() ? timeBase_ + app_->world().time() : timeBase_; }

// Without a CollectionManager the wallet reads as zero, so the four getters can be called before a
// launch or after a quit.
int SimGame::Coins() const { return CollectionManager::instance ? CollectionManager::instance->Coins() : 0; }
int SimGame::Gems() const { return CollectionManager::instance ? CollectionManager::instance->Gems() : 0; }
int64_t SimGame::PendingCoins() const {
  return CollectionManager::instance ? CollectionManager::instance->PendingCoins() : 0;
}

int64_t SimGame::PendingGems() const {
  return CollectionManager::instance ? CollectionManager::instance->PendingGems() : 0;
}

// ---- frames ----

// The same input the driver feeds: pointer position, and presses / releases as edges.
void SimGame::Step() {
  if (!running()) return;
  engine::Input& input = app_->world().input();
  input.pointer = pointer_;
  input.pressed = input.released = false;
  // An edge is raised only when the state really changes: asking for a press while already held
  // gives no second pressed. held_ is updated before it is copied, so the frame of the press has
  // both pressed and held, and the frame of the release has released without held.
  if (pendingDown_) {
    if (*pendingDown_ && !held_) input.pressed = true;
    if (!*pendingDown_ && held_) input.released = true;
    held_ = *pendingDown_;
    pendingDown_.reset();
  }
  input.held = held_;
  input.back = false;
  app_->Step(options_.dt);
  ++frames_;
  if (frames_ % 3600 == 0) app_->TakeLog();  // nobody reads the game's log here: keep it from piling up
  // The step itself may have ended the game, and Watch reads the world, so this is asked again.
  if (running()) Watch();
}

void SimGame::Run(double seconds) {
  // The small tolerance in the loop keeps rounding in the summed frame times from adding one frame
  // too many. The loop also stops early when the game ends.
  const double end = time() + seconds;
  while (running() && time() + 1e-6 < end) Step();
}

// ---- hands ----

glm::vec2 SimGame::ScreenOf(glm::vec3 world) const {
  engine::Camera* cam = app_->world().mainCamera();
  if (!cam) return {0, 0};
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// The first step carries the press, the second is a plain held frame. The pointer stays down until
// Release, so MovePointer in between drags.
void SimGame::Press(glm::vec2 at) {
  pointer_ = at;
  pendingDown_ = true;
  Step();
  Step();
}

void SimGame::MovePointer(glm::vec2 at, int n) {
  pointer_ = at;
  for (int i = 0; i < n; ++i) Step();
}

void SimGame::Release(glm::vec2 at) {
  pointer_ = at;
  pendingDown_ = false;
  Step();
  Step();
}

// Calls the button directly instead of going through the pointer, so nothing drawn over it can
// catch the click. The step afterwards lets the world run a frame before the caller looks at the
// result.
bool SimGame::Click(const std::string& name) {
  if (!running()) return false;
  engine::Button* button = FindButton(app_->world(), name);
  if (!button || !button->usable()) return false;
  button->Click();
  Step();
  return true;
}

// One frame down and one frame up. True says only that the game was running, not that something
// was hit; Perform checks that for itself.
bool SimGame::Tap(glm::vec3 world) {
  if (!running()) return false;
  pointer_ = ScreenOf(world);
  pendingDown_ = true;
  Step();
  pendingDown_ = false;
  Step();
  return true;
}

namespace {
// Null for an index off the board, for an empty cell, and for a unit that is being held.
Hero* KnightOnCell(engine::World& world, int cell) {
  GridHelper* g = GridHelper::instance;
  if (!g || cell < 0 || cell >= static_cast<int>(g->m_Cells.size())) return nullptr;
  Hero* found = nullptr;
  world.ForEachObjectOfType<Hero>([&](Hero* h) {
    if (!h->IsHeld() && h->CurrentCell == g->m_Cells[cell]) found = h;
  });
  return found;
}
}  // namespace

// True when the unit merged or came to rest on toCell. Each failed drop costs frames in which the
// game goes on, so the state is checked anew before and after every try.
bool SimGame::Drag(int fromCell, int toCell, int towardCell) {
  if (!running() || !GridHelper::instance) return false;
  const int n = static_cast<int>(app_->level().cells.size());
  if (fromCell < 0 || fromCell >= n || toCell < 0 || toCell >= n) return false;
  // A Ref, because a unit may be destroyed during the steps below; it then tests false, where a
  // plain pointer would dangle.
  engine::Ref<Hero> dragged(KnightOnCell(app_->world(), fromCell));
  if (!dragged) return false;
  const int knightsBefore = GridHelper::instance->KnightCount();
  const glm::vec3 to = CellWorldPosition(*app_, toCell);
  glm::vec3 lean{0.0f};
  if (towardCell >= 0 && towardCell < n) {
    const glm::vec3 d = CellWorldPosition(*app_, towardCell) - to;
    // The length check avoids normalizing a zero vector, as when towardCell is toCell itself; the
    // lean then stays zero.
    if (glm::length(d) > 1e-4f) lean = glm::normalize(d) * 0.3f;
  }
  // A unit standing in front of the cell may catch the drop; the far half of the cell then helps.
  const glm::vec3 drops[] = {to + lean, to + glm::vec3(0, 0, 0.35f) + lean * 0.5f,
                             to + glm::vec3(0.3f, 0, 0.3f)};
  // With towardCell straight along +x the lean is (0.3, 0, 0), so the drops lie (0.3, 0, 0),
  // (0.15, 0, 0.35) and (0.3, 0, 0.3) from the cell's position.
  for (const glm::vec3& drop : drops) {
    if (!dragged || !dragged->CurrentCell) return false;
    // The press aims at the cell the unit has now, not at fromCell, since a failed drop may have
    // left it elsewhere.
    Press(ScreenOf(CellWorldPosition(*app_, dragged->CurrentCell->Index)));
    MovePointer(ScreenOf(drop), 3);
    Release(ScreenOf(drop));
    if (!running() || !GridHelper::instance || !dragged) return false;
    // One unit fewer on the grid than before the drag is taken as a merge. The event's cell slot
    // carries the unit's power after it.
    if (GridHelper::instance->KnightCount() < knightsBefore) {  // a merge
      events_.push_back({time(), "merge", dragged->HeroPower, 0});
      return true;
    }
    if (dragged->CurrentCell && dragged->CurrentCell->Index == toCell) return true;
  }
  return false;
}

bool SimGame::Perform(const SimAction& a) {
  switch (a.kind) {
    case SimAction::Kind::Wait: return false;
    case SimAction::Kind::Click: {
      GameManager* gm = GameManager::instance;
      // Prices are read before the click because a purchase is recognised by its price changing,
      // and the old price is what was paid: if 50 turns into 60, then 50 is booked as spent. A
      // click that leaves the prices alone books nothing for them.
      const int knightCost = gm ? gm->CurrentZereriCost : 0, homeCost = gm ? gm->UpdateHomeCost : 0;
      const int gems = Gems();
      std::vector<std::pair<engine::Ref<TrainIndicator>, int>> millCosts;  // a click may reload the scene
      for (TrainIndicator* p : app_->world().FindObjectsOfType<TrainIndicator>())
        millCosts.push_back({engine::Ref<TrainIndicator>(p), p->UpdateCoinCost});
      if (!Click(a.button)) return false;
      // Read again, since the manager from before the click may be gone.
      gm = GameManager::instance;
      if (gm && gm->CurrentZereriCost != knightCost) {
        totals_.spentKnights += knightCost;
        ++totals_.knightsBought;
      }
      if (gm && gm->UpdateHomeCost != homeCost) {
        totals_.spentHome += homeCost;
        ++totals_.homeUpgrades;
      }
      for (const auto& [p, cost] : millCosts)
        if (p && p->UpdateCoinCost != cost) {
          totals_.spentMills += cost;
          ++totals_.millUpgrades;
        }
      // Gems have no price to compare, so the drop in the balance is booked, and only for this
      // button.
      if (Gems() < gems && a.button == "AutomateBTN") {
        totals_.spentGems += gems - Gems();
        ++totals_.automations;
      }
      return true;
    }
    case SimAction::Kind::Tap: {
      // A tap counts as successful when fewer uncollected piles remain than before, whichever pile
      // was picked up.
      auto uncollected = [&] {
        int n = 0;
        app_->world().ForEachObjectOfType<Collect3D>([&](Collect3D* p) { n += p->Collected() ? 0 : 1; });
        return n;
      };
      const int before = uncollected();
      // A knight in front may take the press: aim at the far half of the pile's top, then around.
      const glm::vec3 p = a.world;
      const glm::vec3 aims[] = {{p.x, 0.55f, p.z + 0.3f}, {p.x + 0.3f, 0.55f, p.z + 0.3f}, {p.x - 0.3f, 0.55f, p.z + 0.3f},
                                {p.x, 0.3f, p.z}, {p.x, 0.5f, p.z - 0.3f}};
      // Each aim costs two frames, so the loop ends at the first that works. For a pile at x = 2,
      // z = 3 the first aim is (2, 0.55, 3.3).
      for (const glm::vec3& aim : aims) {
        Tap(aim);
        if (!running() || uncollected() < before) return true;
      }
      // out of reach for now: the bot looks past it for a while
      unreachable_.push_back({p, time() + 10.0});
      return false;
    }
    case SimAction::Kind::Drag: return Drag(a.from, a.to, a.toward);
  }
  return false;
}

// ---- eyes ----

// The controls looked at every time, found by name once and kept while they live.
engine::Button* SimGame::Control(const std::string& name) {
  // An inactive button is looked up again too, as another of the same name may have taken its
  // place. The result can be null, and callers test for it.
  engine::Ref<engine::Button>& ref = controls_[name];
  if (!ref || !ref->gameObject().activeInHierarchy()) ref = engine::Ref<engine::Button>(FindButton(app_->world(), name));
  return ref.get();
}

// Builds a new snapshot on every call. A stopped game yields only the time and the level. The
// lists are sorted by cell or index so that they don't depend on the order in which the world
// visits its objects.
SimView SimGame::Look() {
  SimView v;
  v.time = time();
  v.level = &app_->level();
  if (!running()) return v;
  engine::World& world = app_->world();
  GameManager* gm = GameManager::instance;
  GridHelper* grid = GridHelper::instance;
  v.playing = Playing();
  v.won = gm && gm->GameState == GAME_STATE::WIN;
  v.coins = Coins();
  v.gems = Gems();
  if (gm) {
    v.knightCost = gm->CurrentZereriCost;
    v.maxKnights = gm->MaxZereriGround;
    v.homeUpgradeCost = gm->UpdateHomeCost;
  }
  if (grid)
    for (Cell* c : grid->m_AvilabelCell)
      if (c->CellFile.GridItem == CELL_ITEM::NONE && c->CellFile.GridType == CELL_GRID_TYPE::ACTIVE)
        v.freeCells.push_back(c->Index);
  std::sort(v.freeCells.begin(), v.freeCells.end());

  world.ForEachObjectOfType<Hero>([&](Hero* h) {
    SimView::Knight k;
    // -1 stands for no cell, so units without one sort to the front.
    k.cell = h->CurrentCell ? h->CurrentCell->Index : -1;
    k.power = h->HeroPower;
    const HERO_STATE s = h->HeroState();
    k.ready = h->CurrentCell && !h->IsHeld() && !h->IsRunning() && s != HERO_STATE::RUN && s != HERO_STATE::CHEER &&
              h->m_Collider && h->m_Collider->enabled();
    k.working = s == HERO_STATE::WORKING;
    // The first of the four that exists and has a cell names the target; if none does, targetCell
    // keeps its default.
    if (k.working) {
      if (h->enemy && h->enemy->CurrentCell) k.targetCell = h->enemy->CurrentCell->Index;
      else if (h->crystal && h->crystal->CurrentCell) k.targetCell = h->crystal->CurrentCell->Index;
      else if (h->gate && h->gate->CurrentCell) k.targetCell = h->gate->CurrentCell->Index;
      else if (h->train && h->train->CurrentCell) k.targetCell = h->train->CurrentCell->Index;
    }
    v.knights.push_back(k);
  });
  std::sort(v.knights.begin(), v.knights.end(), [](const auto& a, const auto& b) { return a.cell < b.cell; });
  v.knightCount = static_cast<int>(v.knights.size());

  auto target = [](TargetKind kind, const IndicatorHandler& t) {
    SimView::Target out;
    out.kind = kind;
    out.cell = t.CurrentCell ? t.CurrentCell->Index : -1;
    // One cell by default; the gate and the mills, which can cover several, replace the list
    // below.
    out.cells = {out.cell};
    out.health = t.CurrentHelth;
    out.startHealth = t.StartHelth;
    out.defend = t.DefendPower;
    out.workers = t.WorkerCount();
    return out;
  };
  world.ForEachObjectOfType<Enemy>([&](Enemy* e) {
    if (e->Gone() || e->EnemyState() == ENEMY_STATE::DIE || !e->CurrentCell) return;
    SimView::Target t = target(TargetKind::Egg, *e);
    t.reward = e->AfterDieCoins;
    v.targets.push_back(t);
  });
  world.ForEachObjectOfType<Crystal>([&](Crystal* c) {
    if (c->MinedOut() || !c->CurrentCell) return;
    v.targets.push_back(target(TargetKind::Crystal, *c));
  });
  world.ForEachObjectOfType<Monster>([&](Monster* m) {
    if (m->MonsterState == MONSTER_STATE::DIE || !m->CurrentCell) return;
    SimView::Target t = target(TargetKind::Gate, *m);
    // The gate takes every cell marked GATE on the board, and falls back to the monster's own cell
    // when there is no grid or no such cell.
    t.cells.clear();
    if (grid)
      for (Cell* c : grid->m_Cells)
        if (c->CellFile.GridItem == CELL_ITEM::GATE) t.cells.push_back(c->Index);
    if (t.cells.empty()) t.cells = {t.cell};
    v.targets.push_back(t);
  });
  world.ForEachObjectOfType<Train>([&](Train* tr) {
    // A mill is a target only while its Train is in PROGRESS and has a cell.
    if (tr->TrainState != PROGRESS || !tr->CurrentCell) return;
    SimView::Target t = target(TargetKind::Mill, *tr);
    t.cells = tr->CellIndices();
    t.mill = tr->MillIndex;
    v.targets.push_back(t);
  });
  std::sort(v.targets.begin(), v.targets.end(), [](const auto& a, const auto& b) { return a.cell < b.cell; });

  // Drops the entries whose ten seconds are over: a pile that could not be tapped at 40 s is
  // listed again after 50 s. Piles are matched by position below, so one that has moved is listed
  // at once.
  std::erase_if(unreachable_, [&](const auto& u) { return u.second < v.time; });
  world.ForEachObjectOfType<Collect3D>([&](Collect3D* p) {
    // A chest is left out until it is armed; other piles are listed as soon as they exist.
    if (p->Collected() || (p->ObjectType == CHEST && !p->Armed)) return;
    for (const auto& u : unreachable_)
      if (glm::length(u.first - p->transform().position()) < 1e-3f) return;
    v.piles.push_back({ToString(p->ObjectType), p->transform().position(), p->TotalCoins, p->TotalGems});
  });

  // A Train contributes only its index, the other fields keeping their defaults; the panels that
  // follow bring the state of unlocked mills.
  world.ForEachObjectOfType<Train>([&](Train* tr) {
    SimView::Mill m;
    m.index = tr->MillIndex;
    v.mills.push_back(m);
  });
  world.ForEachObjectOfType<TrainIndicator>([&](TrainIndicator* p) {
    SimView::Mill m;
    m.index = p->MillIndex;
    m.unlocked = true;
    m.activated = p->Activated();
    m.automated = p->isAutomation;
    // An automated mill never shows as ready to collect, even with its cycle done.
    m.collectReady = p->CycleDone() && !p->isAutomation && p->CoinsBTN && p->CoinsBTN->usable();
    m.yield = p->CoinsArchive;
    m.upgradeCost = p->UpdateCoinCost;
    m.canUpgrade = p->UpdateCoinBTN && p->UpdateCoinBTN->usable();
    v.mills.push_back(m);
  });
  std::sort(v.mills.begin(), v.mills.end(), [](const auto& a, const auto& b) { return a.index < b.index; });

  if (UIManager* ui = UIManager::instance) {
    const HudState h = ui->Report();
    v.dialog = h.dialog;
    v.panel = h.panel;
  }
  engine::Button* buy = Control("ZereriBuyBTN");
  v.canBuyKnight = buy && buy->usable() && v.knightCount < v.maxKnights && !v.freeCells.empty() &&
                   v.knightCost <= v.coins;
  engine::Button* home = Control("HomeUpgradeBTN");
  v.canUpgradeHome = home && home->usable();
  return v;
}

// Look has already left out dead and finished targets, so the last field is true for each entry.
std::vector<SimTargetState> SimGame::Targets() {
  std::vector<SimTargetState> out;
  if (!running()) return out;
  SimView v = Look();
  for (const auto& t : v.targets) out.push_back({TargetKindName(t.kind), t.cell, t.health, true});
  return out;
}

// ---- the record ----

void SimGame::OnEarned(const char* source, int32_t coins, int32_t gems) {
  const std::string s = source;
  int i = -1;
  for (int k = 0; k < kEarnSources; ++k)
    if (s == EarnSourceName(static_cast<EarnSource>(k))) i = k;
  // An unknown source is ignored altogether, leaving the totals and the recent income untouched.
  if (i < 0) return;
  // Negative amounts count as zero, so the totals only grow.
  totals_.coins[i] += std::max(coins, 0);
  totals_.gems[i] += std::max(gems, 0);
  if (coins > 0) {
    recentIncome_.push_back({time(), coins});
    // Kept in step with the queue, so that Sample need not add it all up; whatever leaves the
    // queue must be subtracted here too.
    recentIncomeSum_ += coins;
  }
  if (static_cast<EarnSource>(i) == EarnSource::Chest) events_.push_back({time(), "chest", -1, coins});
}

// Gives the first event of that kind, as events are appended in the order they are noticed.
std::optional<double> SimGame::EventTime(const std::string& kind) const {
  for (const auto& e : events_)
    if (e.kind == kind) return e.time;
  return std::nullopt;
}

void SimGame::Watch() {
  const double now = time();
  GameManager* gm = GameManager::instance;
  if (!winTime_ && gm && gm->GameState == GAME_STATE::WIN) {
    winTime_ = now;
    events_.push_back({now, "win", -1, 0});
  }
  // the targets every third frame: events within 1/20 s, at a third of the cost
  if (frames_ % 3 == 0) WatchTargets(now);
  // Asked only after the win and on every sixth frame, so the recorded time can be a few frames
  // late.
  if (winTime_ && !panelTime_ && UIManager::instance && (frames_ % 6) == 0 && UIManager::instance->Report().panel == "win") {
    panelTime_ = now;
    events_.push_back({now, "panel", -1, 0});
  }
  if (now + 1e-9 >= nextSample_) {
    Sample();
    nextSample_ += sampleEvery_;
    // After a long gap the missed samples are skipped rather than made up. With a spacing of 1 and
    // a sample due at 5 but taken at 8, the next would be 6, so it moves to 9.
    if (nextSample_ < now) nextSample_ = now + sampleEvery_;
  }
}

void SimGame::WatchTargets(double now) {
  engine::World& world = app_->world();
  world.ForEachObjectOfType<Enemy>([&](Enemy* e) {
    const void* key = e;
    auto it = eggsAlive_.find(key);
    const bool dead = e->Gone() || e->EnemyState() == ENEMY_STATE::DIE;
    // On first sight an egg is only noted. One that is already dead, or has no cell, is stored as
    // -1 and never gives an event.
    if (it == eggsAlive_.end()) {
      eggsAlive_[key] = dead ? -1 : (e->CurrentCell ? e->CurrentCell->Index : -1);
      return;
    }
    if (dead && it->second >= 0) {
      events_.push_back({now, "egg", it->second, e->AfterDieCoins});
      // Marks the egg as reported, so later looks at the same dead object add nothing.
      it->second = -1;
    }
  });
  // A mined crystal goes at once, so the watch sees it only by its absence.
  int crystalsNow = 0;
  world.ForEachObjectOfType<Crystal>([&](Crystal*) { ++crystalsNow; });
  // The map is rebuilt only when the count changes. A larger count, as on the first look after a
  // launch, just fills it; a smaller one also reports the crystals that disappeared.
  if (crystalsNow != static_cast<int>(crystals_.size())) {
    std::map<const void*, int> seen;
    world.ForEachObjectOfType<Crystal>([&](Crystal* c) { seen[c] = c->CurrentCell ? c->CurrentCell->Index : -1; });
    if (crystalsNow < static_cast<int>(crystals_.size()))
      for (const auto& [key, cell] : crystals_) {
        if (seen.count(key)) continue;
        int gems = 0;
        // A crystal without a cell is stored as -1, which is no valid index, so cell 0 stands in
        // for the lookup. The gems are read from a pile within 0.6 of that place and stay 0 if
        // there is none.
        const glm::vec3 at = CellWorldPosition(*app_, std::max(cell, 0));
        world.ForEachObjectOfType<Collect3D>([&](Collect3D* p) {
          if (p->ObjectType == GEMS && glm::length(p->transform().position() - at) < 0.6f) gems = p->TotalGems;
        });
        events_.push_back({now, "crystal", cell, gems});
      }
    crystals_ = std::move(seen);
  }
  int mills = 0;
  world.ForEachObjectOfType<TrainIndicator>([&](TrainIndicator*) { ++mills; });
  if (mills > millsUnlocked_) {
    world.ForEachObjectOfType<TrainIndicator>([&](TrainIndicator* p) {
      bool known = false;
      // The events outlast a relaunch while millsUnlocked_ returns to 0, so searching them keeps a
      // mill from being reported twice.
      for (const auto& e : events_) known = known || (e.kind == "mill" && e.cell == p->MillIndex);
      if (!known) events_.push_back({now, "mill", p->MillIndex, 0});
    });
    millsUnlocked_ = mills;
  }
  if (!dragonDead_) {
    world.ForEachObjectOfType<Monster>([&](Monster* m) {
      // The flag is tested again inside, so two monsters dying in the same look still give one
      // event.
      if (m->MonsterState == MONSTER_STATE::DIE && !dragonDead_) {
        dragonDead_ = true;
        events_.push_back({now, "dragon", m->CurrentCell ? m->CurrentCell->Index : -1, 0});
      }
    });
  }
}

bool SimGame::NothingAffordable() {
  engine::World& world = app_->world();
  GameManager* gm = GameManager::instance;
  GridHelper* grid = GridHelper::instance;
  // Without a board nothing can be judged, and that is not reported as being stuck.
  if (!gm || !grid) return false;
  const int coins = Coins();
  const int knights = grid->KnightCount();
  // At the unit limit the price no longer matters. The comparison is strict: with 50 coins, a
  // price of 50 counts as out of reach.
  if (knights < gm->MaxZereriGround && gm->CurrentZereriCost < coins) return false;  // the buttons' rule
  if (gm->UpdateHomeCost < coins) return false;
  bool any = false;
  world.ForEachObjectOfType<TrainIndicator>([&](TrainIndicator* p) {
    // A mill counts when its upgrade costs less than the coins, or when it is not automated and
    // there are at least 5 gems.
    any = any || p->UpdateCoinCost < coins || (!p->isAutomation && Gems() > 4);
  });
  return !any;
}

void SimGame::Sample() {
  const double now = time();
  // Keeps the last 60 seconds of income. For the rate below, 300 coins by 30 s give 600 a minute,
  // while 300 in the window at 90 s give 300; the lower bound of 1 avoids dividing by almost
  // nothing at the start.
  while (!recentIncome_.empty() && recentIncome_.front().first < now - 60.0) {
    recentIncomeSum_ -= recentIncome_.front().second;
    recentIncome_.pop_front();
  }
  SimSample s;
  s.time = now;
  s.coins = Coins();
  s.gems = Gems();
  int highest = 0, knights = 0;
  app_->world().ForEachObjectOfType<Hero>([&](Hero* h) {
    ++knights;
    highest = std::max(highest, static_cast<int>(h->HeroPower));
  });
  s.knights = knights;
  s.highestPower = highest;
  // Counts by the same signs of life as Look, but without asking for a cell, so it can exceed the
  // number of targets listed there.
  int left = 0;
  app_->world().ForEachObjectOfType<Enemy>([&](Enemy* e) { left += (e->Gone() || e->EnemyState() == ENEMY_STATE::DIE) ? 0 : 1; });
  app_->world().ForEachObjectOfType<Crystal>([&](Crystal* c) { left += c->MinedOut() ? 0 : 1; });
  app_->world().ForEachObjectOfType<Monster>([&](Monster* m) { left += m->MonsterState == MONSTER_STATE::DIE ? 0 : 1; });
  app_->world().ForEachObjectOfType<Train>([&](Train* t) { left += t->TrainState == PROGRESS ? 1 : 0; });
  s.targetsLeft = left;
  // the rate over the time played so far while the first minute runs
  s.incomePerMinute = double(recentIncomeSum_) * 60.0 / std::clamp(now, 1.0, 60.0);
  // Before the start and after a win this is false, however empty the wallet.
  s.nothingAffordable = Playing() && NothingAffordable();
  samples_.push_back(s);
}
