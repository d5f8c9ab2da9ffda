/*
 * Plays whole games with bot strategies and writes the results as CSV, JSON, HTML and SVG.
 * RunSimulate checks the options and calls PlayRun for each strategy and seed; there BotPlay
 * alternates looks, gestures and game steps, and the tallies are copied into a SimRun.
 * CheckOffline plays one seed to the same moment in three games, lets the absence pass differently
 * in each, and has Explain put the differences into sentences. The writers at the end only read
 * these results. The trace pointer is shared by the whole file and has to be set before the first
 * run.
 */
#include "app/Simulate.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "board/LevelFile.h"
#include "economy/Collect3D.h"
#include "economy/Home.h"
#include "engine/World.h"

using nlohmann::json;

namespace {

// Returns false for "win" and leaves *seconds alone, so the caller's default cap stands. Other
// text must be a number, since std::stod throws otherwise; Simulate checks this before any run.
bool ParseUntil(const std::string& until, double* seconds) {
  if (until == "win") return false;
  *seconds = std::stod(until);
  return true;
}

std::string Fixed(double v, int digits = 1) {
  // A number too long for the buffer is cut at 63 characters instead of running past it.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace

// ---- playing ----

namespace {
// Null means no trace. The stream is not owned; Simulate points this at std::cerr when a trace is
// asked for.
std::ostream* trace = nullptr;

std::string Describe(const SimAction& a) {
  switch (a.kind) {
    case SimAction::Kind::Wait: return "wait";
    case SimAction::Kind::Click: return "click " + a.button;
    case SimAction::Kind::Tap: return "tap (" + Fixed(a.world.x) + ", " + Fixed(a.world.z) + ")";
    case SimAction::Kind::Drag:
      return "drag cell " + std::to_string(a.from) + " to " + std::to_string(a.to) +
             (a.toward >= 0 ? " toward " + std::to_string(a.toward) : "");
  }
  return "?";
}
}  // namespace

// `until` is a moment on the game's clock, not a length counted from the call. A second call on
// the same game therefore has to pass the later moment, as CheckOffline does with after + seconds.
void BotPlay(SimGame& game, Strategy& strategy, double until, bool stopAtWin, const std::function<void(double)>& tick) {
  double nextLook = game.time();
  double nextTick = game.time() + 10.0;
  std::optional<double> winSeen;
  // The tolerance keeps rounding in the summed frame times from adding a step: with until = 60, a
  // clock at 59.9999999 counts as there.
  while (game.running() && game.time() + 1e-6 < until) {
    if (stopAtWin && game.won()) {
      if (game.winPanel()) break;
      // The 30 seconds run from the first pass that sees the win. If that is at 100 s and no panel
      // comes, the loop ends on the first pass after 130 s.
      if (!winSeen) winSeen = game.time();
      if (game.time() > *winSeen + 30.0) break;  // a chest that never opens ends the run too
    }
    if (game.time() + 1e-9 >= nextLook) {
      // Each gesture is decided on a fresh look, because the one before it may have changed the
      // board, for instance by merging two knights.
      for (int i = 0; i < kGesturesPerLook && game.running(); ++i) {
        const SimView v = game.Look();
        const SimAction a = strategy.Decide(v);
        if (a.kind == SimAction::Kind::Wait) break;
        const bool took = game.Perform(a);
        if (trace) *trace << Fixed(v.time, 2) << " s " << strategy.Name() << " (" << v.coins << " coins, " << v.gems
                          << " gems, " << v.knightCount << " knights): " << Describe(a) << (took ? "" : ": no effect")
                          << '\n';
        // Without this, a strategy could keep choosing the same useless gesture until the limit
        // for this look is used up.
        if (!took) break;
      }
      // Counted from the clock after the gestures, not from the moment the look was due, so late
      // looks do not pile up and follow each other without a pause.
      nextLook = game.time() + kThinkEverySeconds;
    }
    game.Step();
    // Ticks are due every ten game seconds from the start of this call, and at most one is sent
    // per step.
    if (tick && game.time() >= nextTick) {
      tick(game.time());
      nextTick += 10.0;
    }
  }
}

SimRun PlayRun(const std::string& levelPath, const std::string& strategyName, uint64_t seed, const std::string& until,
               const std::function<void(double)>& tick) {
  auto strategy = MakeStrategy(strategyName);
  // Thrown before a game is built; RunSimulate turns it into a message and exit code 1.
  if (!strategy) throw std::invalid_argument("no strategy named \"" + strategyName + "\"");
  SimRun run;
  run.strategy = strategyName;
  run.seed = seed;
  // The cap holds for a run until the win, so a bot that never wins still comes to an end. A
  // number in `until` replaces it.
  double seconds = kWinCapSeconds;
  run.untilWin = !ParseUntil(until, &seconds);
  run.until = seconds;
  AppOptions o;
  o.levelPath = levelPath;
  o.seed = seed;
  const auto t0 = std::chrono::steady_clock::now();
  SimGame game(o);
  // about a few thousand rows for any length of play
  game.SetSampleEvery(std::max(1.0, std::ceil(seconds / 3600.0)));
  game.Launch();
  BotPlay(game, *strategy, seconds, run.untilWin, tick);
  // The tallies are copied out while the game is still open. The wall time is taken after Quit, so
  // it includes building, launching and closing the game.
  run.timeToWin = game.winTime();
  run.events = game.events();
  run.samples = game.samples();
  run.totals = game.totals();
  // Without samples, `last` keeps its default values.
  if (!run.samples.empty()) run.last = run.samples.back();
  run.gameSeconds = game.time();
  run.frames = game.frames();
  game.Quit();
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return run;
}

// ---- offline against live ----

namespace {

SimSnapshot Snap(SimGame& game) {
  SimSnapshot s;
  s.time = game.time();
  // A game that is not running has no board to read, so only the time is filled in and the rest
  // keeps its defaults.
  if (!game.running()) return s;
  const SimView v = game.Look();
  s.coins = v.coins;
  s.gems = v.gems;
  // Kept apart from the balance; Explain adds the two, so that coins still being counted up are
  // not missed.
  s.coinsCounting = game.PendingCoins();
  game.app().world().ForEachObjectOfType<Collect3D>([&](Collect3D* p) {
    // A collected pile no longer lies on the board, and the chest is not counted as a pile of
    // coins or gems.
    if (p->Collected() || p->ObjectType == CHEST) return;
    s.pileCoins += p->ObjectType == COINS ? p->TotalCoins : 0;
    s.pileGems += p->ObjectType == GEMS ? p->TotalGems : 0;
  });
  s.knights = v.knightCount;
  s.knightCost = v.knightCost;
  s.homeUpgradeCost = v.homeUpgradeCost;
  if (Home* home = game.app().world().FindObjectOfType<Home>()) s.homeYield = home->ArchiveCoins;
  s.targets = game.Targets();
  return s;
}

// The pointer leads into s.targets and holds only as long as that snapshot stays unchanged. Null
// means the target is no longer listed, which WorkDone takes as beaten.
const SimTargetState* Find(const SimSnapshot& s, const std::string& kind, int cell) {
  for (const auto& t : s.targets)
    if (t.kind == kind && t.cell == cell) return &t;
  return nullptr;
}

// Work done on a target between two moments; "beaten" when it is gone.
double WorkDone(const SimTargetState& before, const SimTargetState* after) {
  if (!after) return before.health;  // all that was left
  // Negative when the target has gained health: 40 before and 100 after gives -60, which Explain
  // words as 60 points undone.
  return before.health - after->health;
}

// Needs the snapshots before, handsOff and offline, and the knights and targets as they stood at
// closing. `level` must be the level they were played on, because their cells index it. The rates
// in the texts are written out here by hand, so a change to the damage rules has to be repeated in
// these sentences and in bot::SecondsToBeat.
void Explain(OfflineCheck& c, const LevelFile& level) {
  const double n = c.seconds;
  auto& f = c.findings;
  auto powersNextTo = [&](const SimView::Target& t) {
    std::vector<int> powers;
    for (const auto& k : c.knights) {
      // A knight without a cell would index outside the level.
      if (k.cell < 0) continue;
      const auto& nb = level.cells[static_cast<size_t>(k.cell)].neighbours;
      for (int cell : t.cells)
        if (std::find(nb.begin(), nb.end(), cell) != nb.end()) {
          powers.push_back(k.power);
          // Counts a knight once, even if it touches several cells of a mill or the gate.
          break;
        }
    }
    return powers;
  };
  // Both moments include the coins still being counted up. Going from 100 + 5 to 160 + 8 is a gain
  // of 63, not 60.
  const int liveCoins = (c.handsOff.coins + int(c.handsOff.coinsCounting)) - (c.before.coins + int(c.before.coinsCounting));
  const int offCoins = (c.offline.coins + int(c.offline.coinsCounting)) - (c.before.coins + int(c.before.coinsCounting));
  if (c.handsOffWin)
    f.push_back("Left open, the knights beat the dragon by themselves " + Fixed(*c.handsOffWin - c.after, 0) +
                " s into the absence: the win stops the home and the mills, so the live column stops earning there.");
  // The factor 60 / 61 stands for a cycle of 61 frames at 60 frames a second: a yield of 2 over
  // 600 s gives 2 × 600 × 60 / 61, about 1180 coins.
  f.push_back("Coins: left open and untouched for " + Fixed(n, 0) + " s the board earned " + std::to_string(liveCoins) +
              " coins (the home pays " + std::to_string(c.before.homeYield) +
              " a cycle of a second and a frame, about " + Fixed(c.before.homeYield * n * 60.0 / 61.0, 0) +
              " in the absence; automated mills pay their cycles); closed it earned " +
              std::to_string(offCoins) + (offCoins == 0 ? ": offline progress pays no home and no mill, only work on eggs and locked mills." : "."));
  for (const auto& t : c.targets) {
    const std::string kind = TargetKindName(t.kind);
    const SimTargetState* b = Find(c.before, kind, t.cell);
    // A target missing from the first snapshot has no starting health to measure work from.
    if (!b) continue;
    const auto powers = powersNextTo(t);
    const SimTargetState* live = Find(c.handsOff, kind, t.cell);
    const SimTargetState* off = Find(c.offline, kind, t.cell);
    const double dl = WorkDone(*b, live), dof = WorkDone(*b, off);
    std::string who;
    for (int p : powers) who += (who.empty() ? "" : ", ") + std::to_string(p);
    if (powers.empty()) who = "none";
    const std::string where = kind + " on cell " + std::to_string(t.cell) + " (defend " + std::to_string(t.defend) +
                              ", knights of power " + who + " next to it)";
    auto text = [](const SimTargetState* after, double done) {
      if (!after) return std::string("beaten");
      if (done < 0) return "undone: " + Fixed(-done) + " points of health back";
      return Fixed(done) + " points of work";
    };
    const std::string liveText = text(live, dl), offText = text(off, dof);
    // Without a knight beside it, a target gets no finding. This also guards the two element
    // searches below, which need a list that is not empty.
    if (powers.empty()) continue;
    const double d = std::max(t.defend, 1);
    const int strongest = *std::max_element(powers.begin(), powers.end());
    // One knight at a time works an egg, a mill or the gate, and the code does not work out which,
    // so the weakest and the strongest bound the result. Powers 1 and 4 against defend 2 for 60 s
    // give 300 to 1200 points on an egg.
    const int weakest = *std::min_element(powers.begin(), powers.end());
    // what the rules give for the absence, against what was seen
    auto range = [&](double lo, double hi) {
      return lo == hi ? Fixed(lo, 0) : Fixed(lo, 0) + " to " + Fixed(hi, 0);
    };
    const std::string seen = ": seen live " + liveText + ", offline " + offText + " (" + Fixed(b->health) + " left at closing). ";
    switch (t.kind) {
      case TargetKind::Egg:
        f.push_back("The " + where + seen + "Live, one knight at a time deals 10 × power ÷ defend a second: " +
                    range(10.0 * weakest * n / d, 10.0 * strongest * n / d) +
                    " points in the absence. Offline the first knight that the load meets deals the same rate once, " +
                    range(10.0 * weakest * n / d, 10.0 * strongest * n / d) +
                    " points; an egg killed offline leaves its pile without the fight. The two agree but for which "
                    "knight counts.");
        break;
      case TargetKind::Mill: {
        // offline work comes only from knights beside the centre cell, the one with a defend power
        int sum = 0;
        for (const auto& k : c.knights) {
          if (k.cell < 0) continue;
          const auto& nb = level.cells[static_cast<size_t>(k.cell)].neighbours;
          // Tests the centre cell alone, while powersNextTo accepts each covered cell, so a knight
          // can be named in the finding and add nothing to this sum. Powers 2 and 3 beside the
          // centre, defend 10 and 60 s give 10 × 5 × 60 / 10 = 300 points.
          if (std::find(nb.begin(), nb.end(), t.cell) != nb.end()) sum += k.power;
        }
        f.push_back("The " + where + seen + "Live, one knight works a mill at 2 × power ÷ defend a second: " +
                    range(2.0 * weakest * n / d, 2.0 * strongest * n / d) +
                    " points in the absence. Offline every knight beside its centre cell (cell " + std::to_string(t.cell) +
                    ") adds 10 × power ÷ defend a second: " + Fixed(10.0 * sum * n / d, 0) +
                    " points here, five times the live pace per knight; knights beside its other cells add nothing.");
        break;
      }
      case TargetKind::Crystal: {
        double live = 0;
        // Rounded down per knight before adding: powers 1 and 2 against defend 2 give 1 + 3 = 4
        // points a second, not 4.5.
        for (int p : powers) live += std::floor(3.0 * p / d) * n;  // every knight adds, in whole points
        // More health after reopening than at closing shows that the load restored it. The margin
        // of 0.01 keeps float rounding from counting as a loss.
        const bool lost = off && off->health > b->health + 0.01f;
        f.push_back("The " + where + seen + "Live, every knight mines (3 × power) ÷ defend whole points a second: " +
                    Fixed(live, 0) + " points in the absence. Offline a crystal gets nothing" +
                    (lost ? ", and the load starts it whole: the damage done before closing is lost."
                          : "; the damage done before closing is kept."));
        break;
      }
      case TargetKind::Gate: {
        const bool lost = off && off->health > b->health + 0.01f;
        f.push_back("The " + where + seen + "Live, one knight fights the dragon at 10 × power ÷ defend a second: " +
                    range(10.0 * weakest * n / d, 10.0 * strongest * n / d) +
                    " points in the absence. Offline the dragon gets nothing" +
                    (lost ? ", and the load starts it whole: the damage done before closing is lost."
                          : "; the damage done before closing is kept."));
        break;
      }
    }
  }
  // One changed price is enough for the first wording; it prints both pairs, so a price that did
  // not change shows the same number twice.
  if (c.offline.knightCost != c.before.knightCost || c.offline.homeUpgradeCost != c.before.homeUpgradeCost)
    f.push_back("Prices: the next knight cost " + std::to_string(c.before.knightCost) + " before closing and " +
                std::to_string(c.offline.knightCost) + " after reopening; the home upgrade " +
                std::to_string(c.before.homeUpgradeCost) + " and " + std::to_string(c.offline.homeUpgradeCost) +
                ": a restart puts the prices back to the level's values.");
  else
    f.push_back("Prices: the next knight costs " + std::to_string(c.offline.knightCost) + " and the home upgrade " +
                std::to_string(c.offline.homeUpgradeCost) + " before closing and after reopening alike: a restart "
                "keeps what was bought.");
}

// Does not stop at a win, so that each game of the offline check is taken to the same moment
// before they part.
SimSnapshot PlayTo(SimGame& game, Strategy& s, double t) {
  game.Launch();
  BotPlay(game, s, t, false);
  return Snap(game);
}

}  // namespace

// The three games share options and seed, and each gets a new strategy object, so nothing a bot
// remembers from one game can leak into the next. Up to `after` they are played alike; the
// comparison rests on that.
OfflineCheck CheckOffline(const std::string& levelPath, const std::string& strategyName, uint64_t seed, double after,
                          double seconds) {
  OfflineCheck c;
  c.strategy = strategyName;
  c.seed = seed;
  c.after = after;
  c.seconds = seconds;
  AppOptions o;
  o.levelPath = levelPath;
  o.seed = seed;
  // Filled from the first game and declared outside its block, because that game is gone by the
  // time Explain needs the neighbours.
  LevelFile level;
  {  // live, hands off: the phone lies on the table with the game open
    SimGame game(o);
    auto s = MakeStrategy(strategyName);
    c.before = PlayTo(game, *s, after);
    // Looked at before the absence begins, since Explain reasons from who stood where at closing.
    const SimView v = game.Look();
    c.knights = v.knights;
    c.targets = v.targets;
    level = game.app().level();
    // Runs the game without a strategy, so no gesture is made during the absence.
    game.Run(seconds);
    c.handsOff = Snap(game);
    c.handsOffWin = game.winTime();
  }
  {  // live, played on by the same bot
    SimGame game(o);
    auto s = MakeStrategy(strategyName);
    // The returned snapshot is dropped, as c.before already holds this moment.
    PlayTo(game, *s, after);
    BotPlay(game, *s, after + seconds, false);
    c.played = Snap(game);
  }
  {  // closed: the same board quit, the clock moved on, the game opened again
    SimGame game(o);
    auto s = MakeStrategy(strategyName);
    PlayTo(game, *s, after);
    game.Quit();
    // The clock has to move between Quit and Launch, so that the game finds the absence when it
    // loads.
    game.AdvanceClock(seconds);
    game.Launch();
    c.offline = Snap(game);
    // Replaces the reopened game's own clock reading, so that the snapshot is labelled with the
    // end of the absence.
    c.offline.time = after + seconds;
  }
  Explain(c, level);
  return c;
}

// ---- the files ----

namespace {

// An event's `cell` field changes meaning with its kind: it is written out as a cell for eggs and
// crystals, as the mill for "mill" and as the power for "merge". Without matching events the
// result is an empty array, not null.
json EventsJson(const SimRun& r, const std::string& kind) {
  json out = json::array();
  for (const auto& e : r.events) {
    if (e.kind != kind) continue;
    json j{{"time", e.time}};
    if (kind == "egg") j.update({{"cell", e.cell}, {"coins", e.amount}});
    if (kind == "crystal") j.update({{"cell", e.cell}, {"gems", e.amount}});
    if (kind == "mill") j["mill"] = e.cell;
    if (kind == "merge") j["power"] = e.cell;
    out.push_back(j);
  }
  return out;
}

// Writes null for a moment that never came, so the key is present in each run.
json OptTime(const std::optional<double>& t) { return t ? json(*t) : json(nullptr); }

// Takes the first in list order, which is the earliest as long as events are stored as they
// happen.
std::optional<double> First(const SimRun& r, const std::string& kind) {
  for (const auto& e : r.events)
    if (e.kind == kind) return e.time;
  return std::nullopt;
}

json SnapshotJson(const SimSnapshot& s) {
  json targets = json::array();
  for (const auto& t : s.targets) targets.push_back({{"kind", t.kind}, {"cell", t.cell}, {"health", t.health}});
  return {{"time", s.time},          {"coins", s.coins},         {"gems", s.gems},
          {"coinsCounting", s.coinsCounting}, {"pileCoins", s.pileCoins}, {"pileGems", s.pileGems},
          {"knights", s.knights},    {"knightCost", s.knightCost}, {"homeUpgradeCost", s.homeUpgradeCost},
          {"targets", targets}};
}

}  // namespace

double WaitingSeconds(const SimRun& r) {
  double w = 0;
  // A sample's flag is taken to hold until the next sample, and the last one has no span to add.
  // Samples at 0, 1 and 3 s flagged yes, no, yes give 1 s. Writing i + 1 on the left avoids the
  // unsigned wrap that size() - 1 would have on an empty list.
  for (size_t i = 0; i + 1 < r.samples.size(); ++i)
    if (r.samples[i].nothingAffordable) w += r.samples[i + 1].time - r.samples[i].time;
  return w;
}

json SummaryJson(const std::string& levelPath, const std::vector<SimRun>& runs, const OfflineCheck* offline) {
  json out;
  out["level"] = levelPath;
  json list = json::array();
  for (const auto& r : runs) {
    json earned, gems, spent;
    // The source's number is also the index into the totals, so the values of EarnSource must run
    // from 0 to kEarnSources - 1 without gaps.
    for (int k = 0; k < kEarnSources; ++k) {
      earned[EarnSourceName(static_cast<EarnSource>(k))] = r.totals.coins[k];
      gems[EarnSourceName(static_cast<EarnSource>(k))] = r.totals.gems[k];
    }
    spent = {{"knights", r.totals.spentKnights}, {"home", r.totals.spentHome}, {"mills", r.totals.spentMills},
             {"gemsOnAutomation", r.totals.spentGems}};
    list.push_back({{"strategy", r.strategy},
                    {"seed", r.seed},
                    {"until", r.untilWin ? json("win") : json(r.until)},
                    {"timeToWin", OptTime(r.timeToWin)},
                    {"timeToFirstMerge", OptTime(First(r, "merge"))},
                    {"eggsBeaten", EventsJson(r, "egg")},
                    {"crystalsMined", EventsJson(r, "crystal")},
                    {"millsUnlocked", EventsJson(r, "mill")},
                    {"dragonDeath", OptTime(First(r, "dragon"))},
                    {"win", OptTime(r.timeToWin)},
                    {"chestOpened", OptTime(First(r, "chest"))},
                    {"winPanel", OptTime(First(r, "panel"))},
                    {"merges", EventsJson(r, "merge").size()},
                    {"coinsEarnedBySource", earned},
                    {"gemsEarnedBySource", gems},
                    {"spent", spent},
                    {"bought", {{"knights", r.totals.knightsBought}, {"homeUpgrades", r.totals.homeUpgrades},
                                {"millUpgrades", r.totals.millUpgrades}, {"automations", r.totals.automations}}},
                    {"waitingWithNothingAffordable", WaitingSeconds(r)},
                    {"end", {{"time", r.gameSeconds}, {"coins", r.last.coins}, {"gems", r.last.gems},
                             {"knights", r.last.knights}, {"highestPower", r.last.highestPower},
                             {"targetsLeft", r.last.targetsLeft}}},
                    {"frames", r.frames}});
  }
  out["runs"] = list;
  // per strategy over its seeds
  json per = json::object();
  for (const auto& r : runs) {
    json& s = per[r.strategy];
    // Indexing creates a null entry for a strategy met for the first time; the counters are set up
    // then and only then.
    if (s.is_null()) s = {{"runs", 0}, {"wins", 0}, {"timesToWin", json::array()}};
    s["runs"] = s["runs"].get<int>() + 1;
    if (r.timeToWin) {
      s["wins"] = s["wins"].get<int>() + 1;
      s["timesToWin"].push_back(*r.timeToWin);
    }
  }
  for (auto& [name, s] : per.items()) {
    const auto times = s["timesToWin"].get<std::vector<double>>();
    // A strategy without a win gets no mean, minimum or maximum, which would divide by zero or
    // read from an empty list. The mean covers wins only: 100 s and 140 s out of three runs give
    // 120 s.
    if (times.empty()) continue;
    double sum = 0;
    for (double t : times) sum += t;
    s["meanTimeToWin"] = sum / times.size();
    s["minTimeToWin"] = *std::min_element(times.begin(), times.end());
    s["maxTimeToWin"] = *std::max_element(times.begin(), times.end());
  }
  out["strategies"] = per;
  // Without an offline check the key is left out altogether.
  if (offline) {
    out["offlineCheck"] = {{"strategy", offline->strategy},   {"seed", offline->seed},
                           {"closedAfter", offline->after},    {"closedFor", offline->seconds},
                           {"beforeClosing", SnapshotJson(offline->before)},
                           {"liveHandsOff", SnapshotJson(offline->handsOff)},
                           {"livePlayed", SnapshotJson(offline->played)},
                           {"offline", SnapshotJson(offline->offline)},
                           {"findings", offline->findings}};
  }
  return out;
}

std::string TimelineCsv(const std::vector<SimRun>& runs) {
  std::ostringstream o;
  // The columns must keep the order of the fields written below. Nothing is quoted, so a
  // strategy's name must not contain a comma.
  o << "strategy,seed,time,coins,gems,knights,highest_power,targets_left,income_per_minute,nothing_affordable\n";
  for (const auto& r : runs)
    for (const auto& s : r.samples)
      o << r.strategy << ',' << r.seed << ',' << Fixed(s.time, 2) << ',' << s.coins << ',' << s.gems << ','
        << s.knights << ',' << s.highestPower << ',' << s.targetsLeft << ',' << Fixed(s.incomePerMinute, 1) << ','
        << (s.nothingAffordable ? 1 : 0) << '\n';
  return o.str();
}

// ---- the command ----

namespace {

// Draws on stderr, and only when that is a terminal, so redirected output is not filled with bars.
// Amounts are in game seconds.
class ProgressBar {
 public:
  explicit ProgressBar(double total) : total_(std::max(total, 1.0)), tty_(isatty(2)) {}
  void Show(double done, const std::string& what) {
    if (!tty_) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 40 ms, except at the end, so that the full bar is not dropped.
    if (now - last_ < std::chrono::milliseconds(40) && done < total_) return;
    last_ = now;
    const double f = std::clamp(done / total_, 0.0, 1.0);
    const int width = 30, filled = static_cast<int>(f * width);
    std::string bar(static_cast<size_t>(filled), '#');
    bar += std::string(static_cast<size_t>(width - filled), '-');
    // The carriage return draws over the previous bar, and the padding to 40 characters wipes what
    // a longer text left behind.
    std::fprintf(stderr, "\r[%s] %3d%%  %-40s", bar.c_str(), static_cast<int>(f * 100), what.c_str());
    std::fflush(stderr);
  }
  void Done() {
    if (tty_) std::fprintf(stderr, "\r%*s\r", 80, "");
  }

 private:
  double total_;
  bool tty_;
  std::chrono::steady_clock::time_point last_{};
};

bool WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
  // A failed open leaves the stream false and makes the write do nothing, so opening needs no test
  // of its own.
  return static_cast<bool>(f);
}

}  // namespace

namespace {
int Simulate(const SimulateOptions& options);
}

// Exit codes: 0 when the report is written, 1 for an exception or files that could not be written,
// 2 for a refused option, level or output folder. The message starts with a line break because a
// progress bar may still stand on the current line.
int RunSimulate(const SimulateOptions& options) {
  try {
    return Simulate(options);
  } catch (const std::exception& e) {
    std::cerr << "\ncellkeep simulate: " << e.what() << '\n';
    return 1;
  }
}

namespace {
int Simulate(const SimulateOptions& options) {
  std::vector<std::string> names = options.strategies;
  // "all" works only on its own; beside other names it is looked up like a strategy and refused.
  if (names.empty() || (names.size() == 1 && names[0] == "all")) names = StrategyNames();
  // Builds each strategy once just to test its name, so that a misspelt one is refused before the
  // first run.
  for (const auto& n : names)
    if (!MakeStrategy(n)) {
      std::string known;
      for (const auto& k : StrategyNames()) known += (known.empty() ? "" : ", ") + k;
      std::cerr << "cellkeep simulate: no strategy named \"" << n << "\" (known: " << known << ")\n";
      return 2;
    }
  double untilSeconds = kWinCapSeconds;
  if (options.until != "win") {
    char* end = nullptr;
    untilSeconds = std::strtod(options.until.c_str(), &end);
    // The test on *end refuses trailing text such as "60s". !(x > 0) also refuses NaN, which x <=
    // 0 would let through, and the upper limit refuses infinity.
    if (options.until.empty() || *end != '\0' || !(untilSeconds > 0) || untilSeconds > 1e7) {
      std::cerr << "cellkeep simulate: --until takes \"win\" or a number of game seconds (up to 10000000)\n";
      return 2;
    }
  }
  if (options.runs < 1 || options.runs > 10000) {
    std::cerr << "cellkeep simulate: --runs must lie between 1 and 10000\n";
    return 2;
  }
  const std::string level = options.levelPath.empty() ? DefaultLevelPath() : options.levelPath;
  trace = options.trace ? &std::cerr : nullptr;
  // the game's own log would run through the progress bar; CELLKEEP_QUIET=0 brings it back
  setenv("CELLKEEP_QUIET", "1", 0);
  try {
    // Loaded only to test it, and the result is dropped; each run is given the path.
    LoadLevelFile(level);
  } catch (const LevelError& e) {
    std::cerr << "cellkeep simulate: level refused: " << e.what() << '\n';
    return 2;
  }
  std::error_code ec;
  // With an error code this call does not throw, and a folder that already exists is no error.
  std::filesystem::create_directories(options.out, ec);
  if (ec) {
    std::cerr << "cellkeep simulate: cannot make the folder " << options.out << ": " << ec.message() << '\n';
    return 2;
  }

  const auto t0 = std::chrono::steady_clock::now();
  const bool offlineWanted = options.offlineSeconds > 0;
  // Each run counts at its full length: 5 strategies × 2 runs × 3600 s make 36000. The offline
  // check counts three times because it plays three games.
  ProgressBar bar(double(names.size()) * options.runs * untilSeconds +
                  (offlineWanted ? 3 * (options.offlineAfter + options.offlineSeconds) : 0));
  double done = 0;
  std::vector<SimRun> runs;
  for (const auto& name : names)
    for (int k = 0; k < options.runs; ++k) {
      // Each strategy plays the same seeds, so their results can be compared: seed 7 with 3 runs
      // gives 7, 8 and 9.
      const uint64_t seed = options.seed + static_cast<uint64_t>(k);
      const std::string what = name + " seed " + std::to_string(seed);
      bar.Show(done, what);
      runs.push_back(PlayRun(level, name, seed, options.until, [&](double t) {
        bar.Show(done + t, what + ", " + Fixed(t, 0) + " game s");
      }));
      // Adds the full length even after an early win, to stay in step with the bar's total.
      done += untilSeconds;
    }
  std::optional<OfflineCheck> offline;
  if (offlineWanted) {
    bar.Show(done, "offline check");
    // a bot that keeps the dragon for last, closed while its knights are at work; else the first that plays
    std::string who = names.front();
    // If idle is the only strategy, the front name stays.
    for (const auto& n : names)
      if (n != "idle") {
        who = n;
        break;
      }
    if (std::find(names.begin(), names.end(), "mills-first") != names.end()) who = "mills-first";
    offline = CheckOffline(level, who, options.seed, options.offlineAfter, options.offlineSeconds);
  }
  // Far beyond the total, so the bar is drawn full and passes the 40 ms limit.
  bar.Show(1e300, "writing the report");
  const OfflineCheck* off = offline ? &*offline : nullptr;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  bool ok = WriteFile(options.out / "timeline.csv", TimelineCsv(runs));
  // The write stands before `&& ok`, so the remaining files are still tried after one has failed.
  ok = WriteFile(options.out / "summary.json", SummaryJson(level, runs, off).dump(2) + "\n") && ok;
  ok = WriteFile(options.out / "report.html", ReportHtml(level, runs, off)) && ok;
  // each bot's coins chart on its own, for pasting into a document
  for (const auto& name : names)
    for (const auto& r : runs)
      if (r.strategy == name) {
        // Only a strategy's first run, the one with the base seed, gets a chart.
        ok = WriteFile(options.out / ("coins-" + name + ".svg"), CoinsChartSvg(r, 760, 280)) && ok;
        break;
      }
  bar.Done();
  if (!ok) {
    std::cerr << "cellkeep simulate: could not write the files in " << options.out << '\n';
    return 1;
  }

  // one line: each strategy's time to win
  double gameSeconds = 0;
  for (const auto& r : runs) gameSeconds += r.gameSeconds;
  std::ostringstream line;
  line << std::filesystem::path(level).filename().string() << ":";
  for (const auto& name : names) {
    std::vector<double> times;
    int count = 0;
    for (const auto& r : runs)
      if (r.strategy == name) {
        ++count;
        if (r.timeToWin) times.push_back(*r.timeToWin);
      }
    line << ' ' << name << ' ';
    if (times.empty()) {
      line << "no win in " << Fixed(untilSeconds, 0) << " s;";
      continue;
    }
    double sum = 0;
    for (double t : times) sum += t;
    line << "won in " << Fixed(sum / times.size()) << " s";
    // A single run shows just its time. Wins at 100 s and 140 s in three runs read "won in 120.0 s
    // (2/3 runs, 100.0-140.0)".
    if (times.size() > 1 || count > 1)
      line << " (" << times.size() << "/" << count << " runs, " << Fixed(*std::min_element(times.begin(), times.end()))
           << "-" << Fixed(*std::max_element(times.begin(), times.end())) << ")";
    line << ';';
  }
  line << " " << runs.size() << " runs, " << Fixed(gameSeconds / 3600.0, 2) << " game hours in " << Fixed(wall, 2)
       << " s (" << Fixed(gameSeconds / std::max(wall, 1e-9), 0) << "x real time); report: "
       << (options.out / "report.html").string();
  // The result line goes to stdout, while errors, trace and progress go to stderr, so it can be
  // piped on its own.
  std::cout << line.str() << std::endl;
  return 0;
}
}  // namespace
