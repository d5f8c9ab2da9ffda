// A long QA session recorded through the driver before the game's code was rearranged (buying, merge
// by drag, swap, taps on piles, mills, upgrades, time away across quit and launch, reload, reset,
// settings, stored values, refusals). The game must give the very same answers to the same lines.
// scripts/record-drive.py plays the session again and rewrites both files, for a change that is meant
// to make the game answer differently.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DriverFixture.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class RecordedDrive : public DriverFixture {};

TEST_F(RecordedDrive, AnswersTheRecordedScriptAsBefore) {
  const std::string dir = std::string(CELLKEEP_TEST_DIR) + "/app/recorded/";
  const std::vector<std::string> script = ReadLines(dir + "drive-script.jsonl");
  const std::vector<std::string> answers = ReadLines(dir + "drive-answers.jsonl");
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(script.size(), answers.size());
  for (size_t i = 0; i < script.size(); ++i) {
    const nlohmann::json got = driver().Handle(script[i]);
    const nlohmann::json want = nlohmann::json::parse(answers[i]);
    if (got != want) {
      // the first member that differs, so a long state answer shows where it parted
      const nlohmann::json diff = nlohmann::json::diff(want, got);
      FAIL() << "line " << i + 1 << ": " << script[i] << "\n  differs: " << diff.dump().substr(0, 2000);
    }
  }
}

}  // namespace
