#include "platform/Letterbox.h"

#include <gtest/gtest.h>

namespace {

const glm::vec2 kLogical{540, 960};

TEST(Letterbox, FitsTheGameAreaCentredWithBarsOnTheLongSide) {
  struct Case {
    glm::ivec2 drawable;
    glm::ivec2 offset, size;
    float scale;
  } cases[] = {
      {{540, 960}, {0, 0}, {540, 960}, 1.0f},        // the default window
      {{1080, 1920}, {0, 0}, {1080, 1920}, 2.0f},    // high-DPI: twice the pixels
      {{1000, 960}, {230, 0}, {540, 960}, 1.0f},     // too wide: bars left and right
      {{540, 1200}, {0, 120}, {540, 960}, 1.0f},     // too tall: bars top and bottom
      {{270, 960}, {0, 240}, {270, 480}, 0.5f},      // narrow: shrunk to fit the width
  };
  for (const Case& c : cases) {
    const platform::Letterbox box = platform::Letterbox::Fit(c.drawable, kLogical);
    EXPECT_EQ(box.offset, c.offset) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_EQ(box.size, c.size) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_FLOAT_EQ(box.scale, c.scale);
  }
}

TEST(Letterbox, WindowPointsBecomeLogicalPixelsFromTheBottomLeft) {
  struct Case {
    glm::ivec2 window, drawable;
    glm::vec2 point;     // window coordinates, top-left origin
    glm::vec2 logical;
  } cases[] = {
      {{540, 960}, {540, 960}, {0, 0}, {0, 960}},            // top-left corner
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},        // bottom-right corner
      {{540, 960}, {1080, 1920}, {270, 480}, {270, 480}},    // high-DPI: window points are half the pixels
      {{1000, 960}, {1000, 960}, {230, 960}, {0, 0}},        // left bar edge is the game's left edge
      {{1000, 960}, {1000, 960}, {500, 0}, {270, 960}},
      {{540, 1200}, {540, 1200}, {270, 1080}, {270, 0}},     // bottom bar edge is the game's bottom
  };
  for (const Case& c : cases) {
    const platform::Letterbox box = platform::Letterbox::Fit(c.drawable, kLogical);
    const glm::vec2 got = box.ToLogical(c.point, c.window, c.drawable);
    EXPECT_NEAR(got.x, c.logical.x, 1e-3) << c.point.x << "," << c.point.y;
    EXPECT_NEAR(got.y, c.logical.y, 1e-3) << c.point.x << "," << c.point.y;
  }
}

TEST(Letterbox, TouchesGivenAsFractionsOfTheWindowLandOnTheSamePixels) {
  const platform::Letterbox box = platform::Letterbox::Fit({1000, 960}, kLogical);
  const glm::vec2 got = box.NormalizedToLogical({0.5f, 0.25f}, {1000, 960});
  EXPECT_NEAR(got.x, 270, 1e-3);
  EXPECT_NEAR(got.y, 720, 1e-3);
}

TEST(Letterbox, AStripKeptAtTheBottomLiftsTheWholeGameAreaAboveIt) {
  // 60 rows kept free in the default window: the game shrinks to the 900 rows left and sits on the strip.
  const platform::Letterbox box = platform::Letterbox::Fit({540, 960}, kLogical, 60);
  EXPECT_FLOAT_EQ(box.scale, 900.0f / 960.0f);
  EXPECT_EQ(box.size, glm::ivec2(506, 900));
  EXPECT_EQ(box.offset, glm::ivec2(17, 60));
  // The game's bottom edge is the strip's top row; a point in the strip is below the game.
  EXPECT_NEAR(box.ToLogical({270, 960 - 60}, {540, 960}, {540, 960}).y, 0, 1e-3);
  EXPECT_NEAR(box.ToLogical({270, 0}, {540, 960}, {540, 960}).y, 960, 1e-3);
  EXPECT_LT(box.ToLogical({270, 940}, {540, 960}, {540, 960}).y, 0);
  // A window taller than the game keeps its strip below the game area too.
  const platform::Letterbox tall = platform::Letterbox::Fit({540, 1200}, kLogical, 60);
  EXPECT_FLOAT_EQ(tall.scale, 1.0f);
  EXPECT_EQ(tall.offset, glm::ivec2(0, 60 + 90));
  // A strip that would take the whole window is not kept.
  EXPECT_EQ(platform::Letterbox::Fit({540, 960}, kLogical, 960).offset, glm::ivec2(0));
}

TEST(Letterbox, AnEmptyWindowGivesAnEmptyArea) {
  const platform::Letterbox box = platform::Letterbox::Fit({0, 0}, kLogical);
  EXPECT_EQ(box.size, glm::ivec2(0));
}

}  // namespace
