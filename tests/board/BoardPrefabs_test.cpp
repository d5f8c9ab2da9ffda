#include "board/BoardPrefabs.h"

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/GameObject.h"
#include "engine/Shape.h"

namespace {

glm::vec4 TileOf(BoardWorld& b, int k) {
  engine::GameObject* node = b.world.Find("Board/Cell_" + std::to_string(k));
  return node && node->GetComponent<engine::Shape>() ? node->GetComponent<engine::Shape>()->color : glm::vec4(-1);
}

// Tiles alternate like a chessboard; a cell far beyond any int (a level may place one anywhere a
// float reaches) still gets one of the two colours instead of a cast with no defined result.
TEST(BoardPrefabs, TilesAlternateAndFarOffCellsStillGetAColour) {
  LevelFile level = GridLevel(4, 1);
  level.cells[2].position = {3e38f, 0.0f, -3e38f};
  level.cells[3].position = {-1e20f, 0.0f, 7.0f};
  BoardWorld b(level);
  b.Launch();
  b.Frames(1);
  const glm::vec4 light = TileOf(b, 0), dark = TileOf(b, 1);
  EXPECT_NE(light, dark);
  for (int k : {2, 3}) EXPECT_TRUE(TileOf(b, k) == light || TileOf(b, k) == dark) << k;
}

}  // namespace
