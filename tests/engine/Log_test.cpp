/*
 * Checks that log lines of three severities are kept in call order as plain text, and that taking
 * them hands them over and empties the log.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DebugLog, KeepsLinesUntilTaken) {
  DebugLog log;
  log.Log("first");
  log.Warning("second");
  EXPECT_TRUE(log.Contains("sec"));
  EXPECT_EQ(log.TakeLines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(log.lines().empty());
  log.Error("third");
  EXPECT_EQ(log.TakeLines(), (std::vector<std::string>{"third"}));
}

}  // namespace
}  // namespace engine
