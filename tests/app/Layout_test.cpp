// The HUD on phones and tablets of every shape, through the driver's --size and "layout": no control
// on another or on a power label, texts that fit their boxes, bars from edge to edge, the board
// between them; the reset that asks, the hints and the away card, the clean victory scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QaPlay.h"

using nlohmann::json;

namespace {

struct Box {
  float x0, y0, x1, y1;
  static Box Of(const json& e) { return {e["rect"][0], e["rect"][1], e["rect"][2], e["rect"][3]}; }
  bool Overlaps(const Box& o, float slack = 0.5f) const {
    return x0 < o.x1 - slack && o.x0 < x1 - slack && y0 < o.y1 - slack && o.y0 < y1 - slack;
  }
  bool Inside(float w, float h, float slack = 0.5f) const {
    return x0 >= -slack && y0 >= -slack && x1 <= w + slack && y1 <= h + slack;
  }
};

std::string Where(const json& e) { return e["name"].get<std::string>() + " " + e["rect"].dump(); }

// A width the text needs at its font size: the game's bold face runs about 0.56 em a character in
// mixed text (capitals and digits a little wider, so short labels get a margin of their own).
float NeededWidth(const json& e) {
  const std::string t = e["text"].get<std::string>();
  size_t wide = 0;
  for (char c : t) wide += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 'W' || c == 'M';
  return (static_cast<float>(t.size()) * 0.56f + static_cast<float>(wide) * 0.1f) * e["fontSize"].get<float>();
}

class Layout : public QaPlay {
 protected:
  json Elements() {
    json l = SendOk({{"cmd", "layout"}});
    const glm::ivec2 size = screenPixels_.x > 0 ? screenPixels_ : glm::ivec2(540, 960);
    EXPECT_EQ(l["size"][0], size.x);
    EXPECT_EQ(l["size"][1], size.y);
    return l["elements"];
  }

  static const json* Named(const json& elements, const std::string& name) {
    for (const auto& e : elements)
      if (e["name"] == name) return &e;
    return nullptr;
  }

  // What a finger can reach: the elements drawn after the last full-screen backdrop.
  static json Reachable(const json& elements) {
    size_t from = 0;
    for (size_t i = 0; i < elements.size(); ++i)
      if (elements[i]["name"] == "DialogsPanel") from = i + 1;
    json out = json::array();
    for (size_t i = from; i < elements.size(); ++i) out.push_back(elements[i]);
    return out;
  }

  void ExpectClean(const std::string& moment) {
    SCOPED_TRACE(moment);
    const json all = Elements();
    ASSERT_GT(all.size(), 10u);
    const json reach = Reachable(all);
    const float w = static_cast<float>(screenPixels_.x), h = static_cast<float>(screenPixels_.y);
    std::vector<json> buttons, powers;
    for (const auto& e : reach) {
      if (e["kind"] == "button") buttons.push_back(e);
      if (e["kind"] == "text" && e["name"] == "PowerText") powers.push_back(e);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_TRUE(Box::Of(buttons[i]).Inside(w, h)) << Where(buttons[i]) << " leaves the screen";
      for (size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(Box::Of(buttons[i]).Overlaps(Box::Of(buttons[j])))
            << Where(buttons[i]) << " overlaps " << Where(buttons[j]);
      for (const auto& p : powers)
        EXPECT_FALSE(Box::Of(buttons[i]).Overlaps(Box::Of(p))) << Where(buttons[i]) << " covers the power " << Where(p);
    }
    for (const auto& e : all) {
      if (e["kind"] != "text") continue;
      const Box b = Box::Of(e);
      if (e["name"] != "PowerText") EXPECT_TRUE(b.Inside(w, h)) << Where(e) << " leaves the screen";
      EXPECT_LE(NeededWidth(e), (b.x1 - b.x0) * 1.02f) << Where(e) << " \"" << e["text"].get<std::string>() << "\"";
      EXPECT_LE(e["fontSize"].get<float>(), (b.y1 - b.y0) * 1.02f) << Where(e) << " is taller than its box";
    }
    // The bars run from edge to edge, the board lies between them and takes a good part of the room.
    const json* top = Named(all, "TopBack");
    const json* bottom = Named(all, "BottomBack");
    if (top && bottom) {
      const Box t = Box::Of(*top), b = Box::Of(*bottom);
      EXPECT_NEAR(t.x0, 0, 1);
      EXPECT_NEAR(t.x1, w, 1);
      EXPECT_NEAR(t.y1, h, 1);
      EXPECT_NEAR(b.x0, 0, 1);
      EXPECT_NEAR(b.x1, w, 1);
      EXPECT_NEAR(b.y0, 0, 1);
      float lo = 1e9f, hi = -1e9f, left = 1e9f, right = -1e9f;
      for (int cell = 0; cell < 40; ++cell) {
        const json p = SendOk({{"cmd", "pointer"}, {"cell", cell}})["screen"];
        const float x = p[0], y = p[1];
        EXPECT_GT(y, b.y1) << "cell " << cell << " under the bottom bar";
        EXPECT_LT(y, t.y0) << "cell " << cell << " under the top bar";
        EXPECT_GT(x, 0);
        EXPECT_LT(x, w);
        lo = std::min(lo, y), hi = std::max(hi, y), left = std::min(left, x), right = std::max(right, x);
      }
      const float room = t.y0 - b.y1;
      EXPECT_TRUE(hi - lo > 0.35f * room || right - left > 0.35f * w)
          << "the board is small: " << (hi - lo) << " of " << room << " high, " << (right - left) << " of " << w;
    }
  }
};

// Phones from 9:16 to 9:21, a 3:4 tablet and landscape: a fresh game with its first hint, a busy
// board, the settings and the reset question.
TEST_F(Layout, EveryShapeKeepsControlsApartAndTextsInTheirBoxes) {
  for (glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 2520), glm::ivec2(720, 1600), glm::ivec2(1536, 2048),
                          glm::ivec2(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    TearDown();
    SetUp();
    screenPixels_ = size;
    LaunchGame();
    Frames(30);
    const json fresh = Elements();
    ASSERT_TRUE(Named(fresh, "HintPanel")) << "a fresh game shows its first hint";
    ExpectClean("fresh game");
    SendOk({{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 100000}}}});
    SendOk({{"cmd", "quit"}});
    LaunchGame();
    for (int i = 0; i < 8; ++i) {
      Click("ZereriBuyBTN");
      Frames(2);
    }
    Run(40.0);  // the knights walk in, eggs hatch, mills are worked
    ExpectClean("busy board");
    ASSERT_TRUE(Click("SettingsBTN"));
    Frames(40);
    ExpectClean("settings");
    ASSERT_TRUE(Click("ResetBTN"));
    Frames(40);
    ExpectClean("reset question");
  }
}

TEST_F(Layout, ScreenPointsAreInTheSizeGivenAndMapToTheCanvas) {
  screenPixels_ = {1080, 1920};
  LaunchGame();
  Frames(10);
  const json l = Elements();
  const json* buy = Named(l, "ZereriBuyBTN");
  ASSERT_TRUE(buy);
  const Box b = Box::Of(*buy);
  EXPECT_GT(b.x1 - b.x0, 500);  // twice the 540-wide canvas's button
  const int coins = State()["coins"];
  SendOk({{"cmd", "tap"}, {"screen", {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}}});
  Frames(2);
  EXPECT_LT(State()["coins"].get<int>(), coins) << "a tap at the button's pixels buys";
}

// The command line takes --size as the protocol says.
TEST(LayoutCommandLine, DriveSizeSetsTheLayoutsSize) {
  const std::string cmd = std::string("echo '{\"cmd\":\"launch\",\"scene\":1}\n{\"cmd\":\"frames\",\"n\":3}\n"
                                      "{\"cmd\":\"layout\"}' | CELLKEEP_QUIET=1 ") +
                          CELLKEEP_BINARY + " drive --data-dir \"$(mktemp -d)\" --size 400 960 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  const auto last = out.rfind("{\"elements\"");
  ASSERT_NE(last, std::string::npos) << out.substr(0, 300);
  const json l = json::parse(out.substr(last));
  EXPECT_EQ(l["size"], json({400, 960}));
}

TEST_F(Layout, TheResetAsksAndCancelKeepsTheBoard) {
  LaunchGame();
  ASSERT_TRUE(Click("ZereriBuyBTN"));
  Run(4.0);
  ASSERT_EQ(State()["knights"].size(), 1u);
  EXPECT_FALSE(Click("ResetBTN")) << "no reset on the main screen";
  ASSERT_TRUE(Click("SettingsBTN"));
  ASSERT_TRUE(Click("ResetBTN"));
  EXPECT_EQ(State()["hud"]["dialog"], "reset");
  const json* question = nullptr;
  const json l = Elements();
  for (const auto& e : l)
    if (e.value("text", "") == "Start the level again?") question = &e;
  EXPECT_TRUE(question);
  ASSERT_TRUE(Click("ResetCancelBTN"));
  Run(1.0);
  EXPECT_EQ(State()["knights"].size(), 1u);
  EXPECT_EQ(State()["hud"]["dialog"], "none");
  ASSERT_TRUE(Click("SettingsBTN"));
  ASSERT_TRUE(Click("ResetBTN"));
  ASSERT_TRUE(Click("ResetConfirmBTN"));
  Frames(3);
  EXPECT_EQ(State()["knights"].size(), 0u);
}

// Each hint shows once, is stored, and closes with its OK or when the player does what it says.
TEST_F(Layout, FirstHintsShowOnceAndStepAside) {
  LaunchGame();
  Frames(30);
  json l = Elements();
  const json* hint = Named(l, "HintTXT");
  ASSERT_TRUE(hint);
  EXPECT_NE((*hint)["text"].get<std::string>().find("BUY KNIGHT"), std::string::npos);
  ASSERT_TRUE(Click("ZereriBuyBTN"));  // the hint's own advice closes it
  Frames(30);
  EXPECT_FALSE(Named(Elements(), "HintPanel"));
  EXPECT_EQ(SendOk({{"cmd", "prefs"}, {"key", "Hint_0"}})["value"], 1);
  Run(6.0);  // the knight starts work: the next hint
  l = Elements();
  hint = Named(l, "HintTXT");
  ASSERT_TRUE(hint);
  EXPECT_NE((*hint)["text"].get<std::string>().find("beside them"), std::string::npos);
  ASSERT_TRUE(Click("HintOkBTN"));
  Frames(2);
  EXPECT_FALSE(Named(Elements(), "HintPanel"));
  SendOk({{"cmd", "quit"}});
  SendOk({{"cmd", "prefs"}, {"delete", "m_Coins"}});
  LaunchGame();
  Frames(30);
  l = Elements();
  hint = Named(l, "HintTXT");
  if (hint) EXPECT_EQ((*hint)["text"].get<std::string>().find("BUY KNIGHT"), std::string::npos) << "shown twice";
}

// Offline progress that did something is listed at the start; the card changes none of its numbers
// and takes no click meant for another control.
TEST_F(Layout, TheAwayCardListsWhatTheTimeAwayDid) {
  // a knight beside the egg on cell 10
  SendOk({{"cmd", "prefs"},
          {"set", {{"key", "Level_1_11"}, {"string", R"({"GridType":3,"GridItem":1,"HeroPower":2})"}}}});
  LaunchGame();
  Run(5.0);
  SendOk({{"cmd", "quit"}});
  LaunchGame();
  EXPECT_FALSE(Named(Elements(), "AwayPanel")) << "no time away, nothing to tell";
  SendOk({{"cmd", "quit"}});
  SendOk({{"cmd", "clock"}, {"advance", 600}});
  LaunchGame();
  const json s = State();
  json l = Elements();
  ASSERT_TRUE(Named(l, "AwayPanel"));
  EXPECT_FALSE(Named(l, "HintPanel")) << "no hint over the away card";
  const json* line0 = Named(l, "Line0");
  ASSERT_TRUE(line0);
  EXPECT_NE((*line0)["text"].get<std::string>().find("10 min"), std::string::npos) << (*line0)["text"];
  EXPECT_NE((*line0)["text"].get<std::string>().find("damage"), std::string::npos);
  EXPECT_TRUE(Click("SettingsBTN")) << "the card takes no click meant for another control";
  ASSERT_TRUE(Click("CloseBTN"));
  EXPECT_EQ(State()["cells"], s["cells"]);
  ASSERT_TRUE(Click("AwayOkBTN"));
  Frames(2);
  EXPECT_FALSE(Named(Elements(), "AwayPanel"));
}

// While the chest's camera moves, the board's badges, rings and panels and the HUD's controls are
// gone, the buy button cannot act, and once the chest is armed a hint says to tap it.
TEST_F(Layout, TheVictorySceneShowsOnlyTheChestAndItsHint) {
  driver(WriteSmallLevel());
  const json won = PlaySmallLevelToTheWin();
  ASSERT_EQ(won["gameState"], "WIN");
  Run(1.5);
  const json l = Elements();
  for (const auto& e : l) {
    EXPECT_NE(e["name"], "PowerText") << Where(e);
    EXPECT_NE(e["name"], "ZereriBuyBTN");
    EXPECT_NE(e["name"], "HomeUpgradeBTN");
  }
  EXPECT_TRUE(Named(l, "ChestHint")) << "the armed chest asks for a tap";
  EXPECT_FALSE(Click("ZereriBuyBTN"));
  json chest;
  const json s = State();
  for (const auto& p : s["pickups"])
    if (p["kind"] == "CHEST") chest = p;
  ASSERT_FALSE(chest.is_null()) << s["pickups"].dump();
  ASSERT_TRUE(TapChest(chest));
  Run(2.0);
  EXPECT_FALSE(Named(Elements(), "ChestHint"));
  EXPECT_EQ(State()["hud"]["panel"], "win");
}

TEST_F(Layout, TheBuyButtonSaysTheBoardIsFull) {
  driver(WriteSmallLevel());
  LaunchGame();
  for (int i = 0; i < 4; ++i) {
    Click("ZereriBuyBTN");
    Frames(1);
  }
  Frames(2);
  const json l = Elements();
  bool full = false;
  for (const auto& e : l) full |= e.value("text", "") == "BOARD FULL";
  EXPECT_TRUE(full);
  EXPECT_FALSE(Named(l, "ZereriCostTXT")) << "no price for a knight that cannot come";
}

}  // namespace
