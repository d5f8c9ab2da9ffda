#pragma once
// Play-test helpers over the driver: knights dragged between cells, piles tapped, small levels
// written to the data folder.
#include <fstream>
#include <string>
#include <vector>

#include "DriverFixture.h"

class QaPlay : public DriverFixture {
 protected:
  using json = nlohmann::json;

  static const json* CellOf(const json& s, int index) {
    for (const auto& c : s["cells"])
      if (c["index"] == index) return &c;
    return nullptr;
  }
  static std::vector<json> KnightsOn(const json& s, int cell) {
    std::vector<json> out;
    for (const auto& k : s["knights"])
      if (k["cell"] == cell) out.push_back(k);
    return out;
  }

  void Press(const json& target) {
    json cmd{{"cmd", "pointer"}, {"down", true}};
    cmd.update(target);
    SendOk(cmd);
    Frames(2);
  }
  void MoveTo(const json& target) {
    json cmd{{"cmd", "pointer"}};
    cmd.update(target);
    SendOk(cmd);
    Frames(3);
  }
  void Release(const json& target) {
    json cmd{{"cmd", "pointer"}, {"down", false}};
    cmd.update(target);
    SendOk(cmd);
    Frames(2);
  }
  void Drag(int from, const json& to) {
    Press({{"cell", from}});
    MoveTo(to);
    Release(to);
  }

  bool Click(const std::string& button) { return SendOk({{"cmd", "click"}, {"button", button}})["clicked"]; }

  // Taps a pile near its top, where a knight standing in front cannot take the press.
  void TapPile(const json& p) { SendOk({{"cmd", "tap"}, {"world", {p["position"][0], 0.5, p["position"][2]}}}); }

  // Taps the chest as a player would while the camera swoops around it: at different heights of its
  // box until one press reaches it (a cheering knight may stand in the way). True once its gems count.
  bool TapChest(const json& chest) {
    const int gems = State()["gems"];
    for (double y : {0.5, 0.8, 0.3, 0.95, 0.15}) {
      SendOk({{"cmd", "tap"}, {"world", {chest["position"][0], y, chest["position"][2]}}});
      Run(2.0);
      if (State()["gems"] != gems) return true;
    }
    return false;
  }

  // A 3 x 3 board: knights' row 0-2, an egg on 3, a crystal on 5, the gate on 6-8 (monster on 7),
  // no mill. Cheap knights, so the wallet's first coins buy all four.
  std::string WriteSmallLevel() {
    json cells = json::array();
    const char* items[9] = {"NONE", "NONE", "NONE", "ENEMY", "NONE", "CRYSTEL", "GATE", "GATE", "GATE"};
    for (int i = 0; i < 9; ++i) {
      const int r = i / 3, c = i % 3;
      json nbs = json::array();
      for (auto [dr, dc] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        if (r + dr >= 0 && r + dr < 3 && c + dc >= 0 && c + dc < 3) nbs.push_back((r + dr) * 3 + c + dc);
      const std::string item = items[i];
      cells.push_back({{"index", i},
                       {"position", {c - 1.0, 0.0, double(r)}},
                       {"neighbours", nbs},
                       {"record", {{"GridType", item == "NONE" ? "ACTIVE" : "OCCUPIED"}, {"GridItem", item}}}});
    }
    json level{{"level", 1},          {"environment", "GRASSLAND2"}, {"maxKnights", 4},
               {"knightCost", 10},    {"homeUpgradeCost", 20},       {"gateCell", 7},
               {"spawnPoint", {0, 0, -1.5}}, {"cells", cells},
               {"home", {{"position", {-2, 0, -1.5}}, {"indicatorAnchor", {-2, 2, -1.5}}}}};
    const std::string path = (dataDir_ / "small.json").string();
    std::ofstream(path) << level.dump(1);
    return path;
  }

  // Buys the four knights of the small level; they walk to the egg, the crystal and the gate alone.
  // Returns the state at the win (or the last one seen).
  json PlaySmallLevelToTheWin() {
    LaunchGame();
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Click("ZereriBuyBTN")) << i;
      Frames(1);
    }
    json s;
    for (int round = 0; round < 60; ++round) {
      s = State();
      if (s["gameState"] == "WIN") break;
      Run(3.0);
    }
    return s;
  }

  void WriteAdsConfig() {
    std::ofstream(dataDir_ / "ads.json") << json{{"sdkKey", std::string(43, 'k') + "-_" + std::string(41, 'z')},
                                                {"rewardedAdUnitId", "r"},
                                                {"interstitialAdUnitId", "i"},
                                                {"bannerAdUnitId", "b"}}
                                                .dump();
  }
};
