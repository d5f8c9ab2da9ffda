/*
 * Plays presses, moves and releases into a PointerFeed and checks the Input that each game frame
 * sees. Frame stands in for the game loop: Apply, a copy for the test, then ClearEdges on the
 * shared Input, so a pressed or released seen in one frame has to come from that frame's Apply.
 */
#include "platform/PointerFeed.h"

#include <gtest/gtest.h>

namespace {

// One game frame: the feed writes the input, then the world clears the edges at the end of its step.
engine::Input Frame(platform::PointerFeed& feed, engine::Input& input) {
  feed.Apply(input);
  // Copied before ClearEdges, which would wipe the edges the tests look at.
  engine::Input seen = input;
  input.ClearEdges();
  return seen;
}

TEST(PointerFeed, AClickWithinOneFrameIsPressedThenReleasedInTheNextFrame) {
  platform::PointerFeed feed;
  engine::Input input;
  feed.Press({100, 200});
  feed.Release({100, 200});
  engine::Input first = Frame(feed, input);
  EXPECT_TRUE(first.pressed);
  EXPECT_TRUE(first.held);
  EXPECT_FALSE(first.released);
  EXPECT_EQ(first.pointer, glm::vec2(100, 200));
  // The release fed before the first frame comes out only now, with no new event in between.
  engine::Input second = Frame(feed, input);
  EXPECT_TRUE(second.released);
  EXPECT_FALSE(second.held);
  engine::Input third = Frame(feed, input);
  EXPECT_FALSE(third.pressed || third.released || third.held);
}

TEST(PointerFeed, ADragFollowsThePointerWhileHeld) {
  platform::PointerFeed feed;
  engine::Input input;
  feed.Press({10, 10});
  EXPECT_TRUE(Frame(feed, input).pressed);
  feed.Move({50, 60});
  feed.Move({80, 90});
  engine::Input moved = Frame(feed, input);
  EXPECT_TRUE(moved.held);
  EXPECT_FALSE(moved.pressed);
  EXPECT_EQ(moved.pointer, glm::vec2(80, 90));
  feed.Release({85, 95});
  engine::Input up = Frame(feed, input);
  EXPECT_TRUE(up.released);
  EXPECT_EQ(up.pointer, glm::vec2(85, 95));
}

TEST(PointerFeed, RepeatedPressesWithoutAReleaseCountOnceAndCancelLetsGo) {
  platform::PointerFeed feed;
  engine::Input input;
  feed.Press({1, 1});
  feed.Press({2, 2});
  // Both presses are already in: one edge comes out, and the second press is not left over for the
  // next frame.
  EXPECT_TRUE(Frame(feed, input).pressed);
  EXPECT_FALSE(Frame(feed, input).pressed);
  feed.Cancel();  // the window lost focus with the button down
  EXPECT_TRUE(Frame(feed, input).released);
  EXPECT_FALSE(feed.down());
}

}  // namespace
