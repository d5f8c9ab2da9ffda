/*
 * Checks how level JSON becomes a LevelFile and how bad input is refused. Most tests take the
 * small valid level as a json value, change one thing, dump it to text and parse that, so a
 * refusal can be put down to the one change. Failures must arrive as LevelError with the file name
 * and the path of the offending member in the message. The last tests cover the default camera,
 * unreadable input and the level the game ships with.
 */
#include "board/LevelFile.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

using nlohmann::json;

// Three cells in a row, the middle one the gate, one mill over a TRAIN cell.
json SmallLevel() {
  json cells = json::array();
  for (int i = 0; i < 3; ++i) {
    json nb = json::array();
    // The row links up as 0: [1], 1: [0, 2], 2: [1].
    if (i > 0) nb.push_back(i - 1);
    if (i < 2) nb.push_back(i + 1);
    cells.push_back({{"index", i},
                     {"position", {float(i), 0, 0}},
                     {"neighbours", nb},
                     {"record", {{"GridType", "ACTIVE"}, {"GridItem", "NONE"}}}});
  }
  // The type is given by number and the item by name, so both spellings of an enum are read in
  // every test that parses this level.
  cells[2]["record"] = {{"GridType", 3}, {"GridItem", "TRAIN"}};
  return {{"level", 1},
          {"environment", "GRASSLAND2"},
          {"maxKnights", 4},
          {"knightCost", 100},
          {"homeUpgradeCost", 200},
          {"gateCell", 1},
          {"spawnPoint", {0, 0, -2}},
          {"cells", cells},
          {"home", {{"position", {-2, 0, 0}}, {"indicatorAnchor", {-2, 2, 0}}}},
          {"mills", {{{"position", {2, 0, 0}}, {"size", {1, 1, 1}}, {"indicatorAnchor", {2, 2, 0}}}}}};
}

TEST(LevelFile, ReadsMembersEnumsByNameOrValueAndDefaults) {
  json j = SmallLevel();
  // Gives a default tag but no default item, so the tag must come from here and the item from the
  // cell's record.
  j["cells"][0]["default"] = {{"tag", "INACTIVE"}};
  const LevelFile level = ParseLevelText(j.dump(), "small.json");
  EXPECT_EQ(level.environment, 1);
  EXPECT_EQ(level.gateCell, 1);
  ASSERT_EQ(level.cells.size(), 3u);
  EXPECT_EQ(level.cells[2].record.GridType, 3);
  EXPECT_EQ(level.cells[2].record.GridItem, 3);
  EXPECT_EQ(level.cells[0].defaultTag, 2);   // given
  EXPECT_EQ(level.cells[0].defaultItem, 0);  // from the record
  EXPECT_EQ(level.cells[1].defaultTag, 1);
  // The small level gives no yield, speed or upgradeCost, so these are the parser's own defaults.
  EXPECT_EQ(level.home.yield, 8);
  EXPECT_FLOAT_EQ(level.home.speed, 1.0f);
  ASSERT_EQ(level.mills.size(), 1u);
  EXPECT_EQ(level.mills[0].upgradeCost, 256);
  EXPECT_FALSE(level.mills[0].progressTime.has_value());
  // The mill is centred on cell 2 with size 1, so it covers that cell and not cell 1, a full unit
  // away.
  EXPECT_EQ(MillCellIndices(level, level.mills[0]), std::vector<int>{2});
  EXPECT_FALSE(level.cameraGiven);
}

// Every refusal names the file and the member.
TEST(LevelFile, RefusesBadFilesNamingFileAndMember) {
  // spoil edits a fresh copy of the small level, member is the path the message must contain, and
  // what labels a failing case.
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* member;
  };
  // With three cells only 1 can be the gate, as it needs a cell on both sides. The added neighbour
  // 7 comes second in cell 0's list, hence neighbours[1]. The moved mill sits over cell 0, whose
  // item is NONE.
  const std::vector<Case> cases{
      {"missing member", [](json& j) { j.erase("gateCell"); }, "gateCell"},
      {"wrong type", [](json& j) { j["maxKnights"] = "many"; }, "maxKnights"},
      {"not positive", [](json& j) { j["knightCost"] = 0; }, "knightCost"},
      {"unknown enum name", [](json& j) { j["environment"] = "DESERT"; }, "environment"},
      {"enum out of range", [](json& j) { j["cells"][1]["record"]["GridItem"] = 9; }, "cells[1].record.GridItem"},
      {"index out of order", [](json& j) { j["cells"][1]["index"] = 5; }, "cells[1].index"},
      {"missing neighbour", [](json& j) { j["cells"][0]["neighbours"].push_back(7); }, "cells[0].neighbours[1]"},
      {"gate at the edge", [](json& j) { j["gateCell"] = 0; }, "gateCell"},
      {"gate past the end", [](json& j) { j["gateCell"] = 2; }, "gateCell"},
      {"mill over no TRAIN cell", [](json& j) { j["mills"][0]["position"] = {0, 0, 0}; }, "mills[0]"},
      {"bad position", [](json& j) { j["spawnPoint"] = {1, 2}; }, "spawnPoint"},
      {"cell not an object", [](json& j) { j["cells"][2] = 3; }, "cells[2]"},
  };
  for (const auto& c : cases) {
    json j = SmallLevel();
    c.spoil(j);
    // Only LevelError is caught, so another exception type also fails the test.
    try {
      ParseLevelText(j.dump(), "levels/bad.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const LevelError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("levels/bad.json"), std::string::npos) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.member), std::string::npos) << c.what << ": " << msg;
    }
  }
}

// Numbers a double or a float cannot hold, or that lie past 64 bits, are refused like any other
// bad member, never by an exception that ends the program.
TEST(LevelFile, RefusesNumbersOutOfRangeNamingTheMember) {
  struct Case {
    std::function<void(json&)> place;  // puts the marker where the number goes
    const char* number;
    const char* member;
  };
  // 1e39 and 1e300 fit a double but not a float, whose limit is about 3.4e38; 1e400 exceeds even a
  // double. 9223372036854775808 is 2^63, one past the signed 64-bit range.
  const std::vector<Case> cases{
      {[](json& j) { j["spawnPoint"][0] = "@"; }, "1e400", "spawnPoint[0]"},
      {[](json& j) { j["cells"][1]["position"][2] = "@"; }, "-1e400", "cells[1].position[2]"},
      {[](json& j) { j["cells"][1]["record"]["EnemyHelth"] = "@"; }, "1e39", "cells[1].record.EnemyHelth"},
      {[](json& j) { j["home"]["speed"] = "@"; }, "1e300", "home.speed"},
      {[](json& j) { j["knightCost"] = "@"; }, "18446744073709551615", "knightCost"},
      {[](json& j) { j["level"] = "@"; }, "9223372036854775808", "level"},
      {[](json& j) { j["mills"][0]["yield"] = "@"; }, "1e400", "mills[0].yield"},
  };
  for (const auto& c : cases) {
    json j = SmallLevel();
    c.place(j);
    std::string text = j.dump();
    // The number goes in as raw text, because a json value cannot carry 1e400. The 3 characters
    // replaced are the marker with its two quotes, which leaves a bare number.
    text.replace(text.find("\"@\""), 3, c.number);
    try {
      ParseLevelText(text, "levels/far.json");
      ADD_FAILURE() << c.member << " = " << c.number << ": accepted";
    } catch (const LevelError& e) {
      const std::string msg = e.what();
      // Stricter than the test before: the member's path must follow directly after the file name
      // and a colon.
      EXPECT_NE(msg.find("levels/far.json: " + std::string(c.member)), std::string::npos) << msg;
    }
  }
}

// Without a camera in the file the whole board, of any size or place, lands on the portrait screen.
TEST(LevelFile, TheDefaultCameraFramesTheBoard) {
  for (int side : {3, 12, 40}) {
    json j = SmallLevel();
    json cells = json::array();
    // The board starts at (20, 0, -5), away from the origin, so a camera aimed at a fixed place
    // would miss it. For side 12, cell 25 has column 1 and row 2 and lies at (21, 0, -3).
    for (int i = 0; i < side * side; ++i)
      cells.push_back({{"index", i},
                       {"position", {20.0f + float(i % side), 0, -5.0f + float(i / side)}},
                       {"neighbours", json::array()},
                       {"record", {{"GridType", "ACTIVE"}, {"GridItem", "NONE"}}}});
    j["cells"] = cells;
    j["gateCell"] = 1;
    // No cell holds TRAIN any more, so the small level's mill would get this file refused.
    j.erase("mills");
    j["home"] = {{"position", {19, 0, -6}}, {"indicatorAnchor", {19, 2, -6}}};
    j["spawnPoint"] = {20 + side, 0, -6};
    const LevelFile level = ParseLevelText(j.dump(), "big.json");
    engine::World world;
    engine::GameObject* cam = world.CreateObject("Main Camera");
    // The camera is set up by hand from the values the parser chose, so the check needs no board
    // scene.
    cam->transform().setPosition(level.camera.position);
    cam->transform().lookAt(level.camera.lookAt);
    auto* c = cam->AddComponent<engine::Camera>();
    c->fovDegrees = level.camera.fovDegrees;
    for (const auto& cell : level.cells) {
      const glm::vec3 p = c->WorldToScreenPoint(cell.position);
      // A point behind the camera can still project to x and y within the screen, so depth has to
      // be checked as well.
      EXPECT_GT(p.z, 0) << side;
      EXPECT_TRUE(p.x >= 0 && p.x <= 540 && p.y >= 0 && p.y <= 960) << side << " cell " << cell.index;
    }
  }
}

// The first text is cut off, the second is valid JSON but not an object, and the third case has no
// file at all; a caller needs to catch just one exception type for the three.
TEST(LevelFile, RefusesTextThatIsNotJsonAndMissingFiles) {
  EXPECT_THROW(ParseLevelText("{\"level\": 1,", "x.json"), LevelError);
  EXPECT_THROW(ParseLevelText("[1, 2]", "x.json"), LevelError);
  EXPECT_THROW(LoadLevelFile("/nonexistent/level.json"), LevelError);
}

TEST(LevelFile, TheGamesOwnLevelLoads) {
  // CELLKEEP_ASSET_DIR has to be defined by the build. The figures below are those of the shipped
  // level, so rebalancing it means changing them here too.
  const LevelFile level = LoadLevelFile(std::string(CELLKEEP_ASSET_DIR) + "/levels/level1.json");
  EXPECT_EQ(level.maxKnights, 12);
  EXPECT_EQ(level.knightCost, 100);
  EXPECT_EQ(level.homeUpgradeCost, 200);
  // Indexing on both sides of the gate stays in range because the loader refuses a gate at either
  // end of the list.
  EXPECT_EQ(level.cells[level.gateCell - 1].record.GridItem, 4);  // GATE beside the gate
  EXPECT_EQ(level.cells[level.gateCell + 1].record.GridItem, 4);
  EXPECT_EQ(level.mills.size(), 2u);
  // A mill must have at least one TRAIN cell under it.
  for (const auto& m : level.mills) EXPECT_FALSE(MillCellIndices(level, m).empty());
}

}  // namespace
