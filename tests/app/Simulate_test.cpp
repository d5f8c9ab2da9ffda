// The balance simulator: bots that play the real game, the same results for the same seed, money
// that adds up by source, the offline check, and a report a browser draws.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/Simulate.h"
#include "board/LevelFile.h"

using nlohmann::json;

namespace {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("cellkeep-simtest-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int Shell(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::string text;
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Simulate(const std::string& args) {
  return "CELLKEEP_QUIET=1 " + std::string(CELLKEEP_BINARY) + " simulate " + args + " 2>&1";
}

class SimulateTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CELLKEEP_QUIET", "1", 1); }
};

// Coins and gems in the wallet are exactly the start, plus everything earned by source, minus
// everything spent, minus what is still being counted in: no source escapes the tally.
TEST_F(SimulateTest, EveryCoinAndGemIsAccountedForBySource) {
  for (const char* name : {"greedy", "mills-first", "upgrades-first"}) {
    SCOPED_TRACE(name);
    AppOptions o;
    o.seed = 4;
    SimGame game(o);
    auto bot = MakeStrategy(name);
    ASSERT_TRUE(bot);
    game.Launch();
    BotPlay(game, *bot, 240, true);
    const SimTotals& t = game.totals();
    int64_t coins = 0, gems = 0;
    for (int k = 0; k < kEarnSources; ++k) {
      coins += t.coins[k];
      gems += t.gems[k];
    }
    EXPECT_GT(t.coins[static_cast<int>(EarnSource::Home)], 0);
    EXPECT_GT(t.coins[static_cast<int>(EarnSource::Eggs)], 0);
    EXPECT_GT(t.knightsBought, 0);
    EXPECT_EQ(game.Coins(), 200 + coins - t.spentKnights - t.spentHome - t.spentMills - game.PendingCoins());
    EXPECT_EQ(game.Gems(), 10 + gems - t.spentGems - game.PendingGems());
  }
}

// The same seed plays the same game: every event and every sample, twice over; another seed
// draws other defend powers and so another game.
TEST_F(SimulateTest, ASeedPlaysTheSameGameEveryTime) {
  const std::string level = DefaultLevelPath();
  const SimRun a = PlayRun(level, "greedy", 9, "win");
  const SimRun b = PlayRun(level, "greedy", 9, "win");
  ASSERT_TRUE(a.timeToWin);
  EXPECT_EQ(a.timeToWin, b.timeToWin);
  EXPECT_EQ(SummaryJson(level, {a}, nullptr), SummaryJson(level, {b}, nullptr));
  EXPECT_EQ(TimelineCsv({a}), TimelineCsv({b}));
  const SimRun c = PlayRun(level, "greedy", 10, "win");
  EXPECT_NE(TimelineCsv({a}), TimelineCsv({c}));
}

// Through the program: `--until win` twice with one seed gives the same time to win, and the
// files the same numbers.
TEST_F(SimulateTest, TheCommandGivesTheSameTimeToWinTwice) {
  TempDir dir;
  std::string first, second;
  ASSERT_EQ(Shell(Simulate("--until win --strategy merge-first --strategy greedy --seed 5 --offline 0 --out '" +
                           (dir.path / "a").string() + "'"),
                  &first),
            0)
      << first;
  ASSERT_EQ(Shell(Simulate("--until win --strategy merge-first --strategy greedy --seed 5 --offline 0 --out '" +
                           (dir.path / "b").string() + "'"),
                  &second),
            0)
      << second;
  const json a = json::parse(ReadFile(dir.path / "a" / "summary.json"));
  const json b = json::parse(ReadFile(dir.path / "b" / "summary.json"));
  ASSERT_EQ(a["runs"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(a["runs"][i]["timeToWin"].is_number()) << a["runs"][i].dump();
    EXPECT_EQ(a["runs"][i]["timeToWin"], b["runs"][i]["timeToWin"]);
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(ReadFile(dir.path / "a" / "timeline.csv"), ReadFile(dir.path / "b" / "timeline.csv"));
  // one summary line on standard output, naming each bot's time
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
  EXPECT_NE(first.find("merge-first won in"), std::string::npos) << first;
  EXPECT_NE(first.find("greedy won in"), std::string::npos) << first;
}

TEST_F(SimulateTest, WrongFlagsAreRefusedWithAReason) {
  TempDir dir;
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--strategy lazy", "no strategy named \"lazy\""},
      {"--until soon", "--until takes \"win\" or a number"},
      {"--until -5", "--until takes"},
      {"--runs 0", "--runs must lie between"},
      {"--level '" + (dir.path / "missing.json").string() + "'", "level refused"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Shell(Simulate(c.args + " --out '" + (dir.path / "out").string() + "'"), &out), 2) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << " -> " << out;
  }
}

// Left alone, only the home works: 8 coins a cycle of a little over a second, about 472 a minute.
TEST_F(SimulateTest, TheIdleBotEarnsOnlyTheHomesIncome) {
  const SimRun r = PlayRun(DefaultLevelPath(), "idle", 1, "180");
  EXPECT_FALSE(r.timeToWin);
  EXPECT_NEAR(r.gameSeconds, 180, 0.05);
  ASSERT_GE(r.samples.size(), 170u);
  EXPECT_NEAR(r.samples.back().incomePerMinute, 8 * 60 / (1 + 1.0 / 60), 10);
  EXPECT_EQ(r.totals.coins[static_cast<int>(EarnSource::Eggs)], 0);
  EXPECT_EQ(r.last.knights, 0);
  // the last sample may miss the last cycle or two still counting in
  const int64_t home = r.totals.coins[static_cast<int>(EarnSource::Home)];
  EXPECT_LE(r.last.coins, 200 + home);
  EXPECT_GE(r.last.coins, 200 + home - 16);
  EXPECT_GT(r.last.coins, 200 + 8 * 170);
}

// Closed, the board gets work on eggs and locked mills only and no home income; open, the home
// keeps paying and one knight at a time works a mill.
TEST_F(SimulateTest, OfflineAndLivePlayDifferByTheRules) {
  const OfflineCheck c = CheckOffline(DefaultLevelPath(), "mills-first", 2, 20, 30);
  auto wallet = [](const SimSnapshot& s) { return s.coins + s.coinsCounting; };
  EXPECT_EQ(wallet(c.offline), wallet(c.before));
  EXPECT_GE(wallet(c.handsOff) - wallet(c.before), 8 * 27);
  EXPECT_EQ(c.offline.knights, c.before.knights);
  // a locked mill with a knight beside it: offline work goes at least five times the live pace
  bool millCompared = false;
  for (const auto& t : c.before.targets) {
    if (t.kind != "mill") continue;
    const SimTargetState* live = nullptr;
    const SimTargetState* off = nullptr;
    for (const auto& x : c.handsOff.targets)
      if (x.kind == "mill" && x.cell == t.cell) live = &x;
    for (const auto& x : c.offline.targets)
      if (x.kind == "mill" && x.cell == t.cell) off = &x;
    if (!live || live->health >= t.health) continue;  // nobody worked it
    millCompared = true;
    const double liveWork = t.health - live->health;
    const double offWork = off ? t.health - off->health : t.health;
    EXPECT_GE(offWork, std::min(liveWork * 4.9, double(t.health))) << "mill on cell " << t.cell;
    EXPECT_GT(offWork, liveWork) << "mill on cell " << t.cell;
  }
  EXPECT_TRUE(millCompared);
  EXPECT_FALSE(c.findings.empty());
}

// ---- the report in a browser ----

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
};

bool ReadPng(const std::filesystem::path& file, Rgba* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->px.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out->px.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

int CountNear(const Rgba& img, int r, int g, int b) {
  int n = 0;
  for (size_t i = 0; i + 3 < img.px.size(); i += 4)
    n += (std::abs(img.px[i] - r) < 8 && std::abs(img.px[i + 1] - g) < 8 && std::abs(img.px[i + 2] - b) < 8) ? 1 : 0;
  return n;
}

// The page opens in headless Chromium with no network, and its charts are drawn: the coins
// lines, the time-to-win bars and the waiting strips leave their colours on the screen.
TEST_F(SimulateTest, TheReportOpensInABrowserWithItsChartsDrawn) {
  const std::string chromium = "/usr/bin/chromium";
  ASSERT_TRUE(std::filesystem::exists(chromium)) << "scripts/install-deps.sh installs it";
  TempDir dir;
  std::vector<SimRun> runs{PlayRun(DefaultLevelPath(), "merge-first", 1, "win"),
                           PlayRun(DefaultLevelPath(), "greedy", 1, "win")};
  const OfflineCheck off = CheckOffline(DefaultLevelPath(), "greedy", 1, 20, 30);
  const auto page = dir.path / "report.html";
  std::ofstream(page) << ReportHtml(DefaultLevelPath(), runs, &off);

  // a blank page first: what the browser shows without the report
  const auto blank = dir.path / "blank.html";
  std::ofstream(blank) << "<!DOCTYPE html><html><body></body></html>";
  auto shoot = [&](const std::filesystem::path& html, const std::filesystem::path& png) {
    std::string cmd = chromium + " --headless --disable-gpu --no-first-run --disable-background-networking"
                      " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir='" +
                      (dir.path / "profile").string() + "' --window-size=900,2600 --screenshot='" + png.string() +
                      "' 'file://" + html.string() + "'";
    if (geteuid() == 0) cmd += " --no-sandbox";
    std::string out;
    const int rc = Shell("timeout 120 " + cmd + " 2>&1", &out);
    EXPECT_EQ(rc, 0) << out;
  };
  shoot(page, dir.path / "report.png");
  shoot(blank, dir.path / "blank.png");
  Rgba shot, empty;
  ASSERT_TRUE(ReadPng(dir.path / "report.png", &shot));
  ASSERT_TRUE(ReadPng(dir.path / "blank.png", &empty));
  EXPECT_EQ(shot.width, 900);
  // the colours of the charts, none of which a blank page shows
  struct Colour {
    const char* what;
    int r, g, b, atLeast;
  } colours[] = {{"coins line", 0x1f, 0x77, 0xb4, 400},
                 {"income line", 0xff, 0x7f, 0x0e, 400},
                 {"time-to-win bars", 0x2c, 0xa0, 0x2c, 1000},
                 {"waiting strips", 0xd6, 0x27, 0x28, 1000}};
  for (const auto& c : colours) {
    EXPECT_GE(CountNear(shot, c.r, c.g, c.b), c.atLeast) << c.what;
    EXPECT_EQ(CountNear(empty, c.r, c.g, c.b), 0) << c.what;
  }
}

}  // namespace
