/*
 * Checks which marketing events get through and when the app is marked activated. The package
 * initialises during the first frames of a run, and an event sent before that is lost, not queued.
 * Events are read both from the recorded list and from the file in the data folder.
 */
#include "services/MarketingAnalytics.h"

#include <fstream>

#include "ServicesFixture.h"

namespace {

using MarketingTest = ServicesTest;

std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e["name"]);
  return out;
}

TEST_F(MarketingTest, EventsBeforeThePackageHasInitialisedAreDropped) {
  StartRun({}, /*levelStart=*/true);  // the level start's "roundPlayedTotal" comes before initialisation
  Frames(5);
  EXPECT_TRUE(runtime_->marketing().IsInitialized());
  EXPECT_TRUE(Take("marketing").empty());

  // The reload builds the game manager again, so the level start reports a second time, now to an
  // initialised package.
  world_->ReloadScene();
  Frames(2);
  MarketingAnalytics::Instance->SendEvent("custom", 7);
  const auto events = Take("marketing");
  EXPECT_EQ(Names(events), (std::vector<std::string>{"roundPlayedTotal", "custom"}));
  EXPECT_EQ(events[1]["value"], 7.0);

  std::ifstream in(dir_ / "marketing.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(R"("name":"roundPlayedTotal")"), std::string::npos);
}

TEST_F(MarketingTest, StartAndEveryResumeMarkTheAppActivated) {
  StartRun();
  Frames(5);
  EXPECT_EQ(runtime_->marketing().activations(), 1);  // by the initialisation callback
  world_->Pause(true);
  // Pausing alone leaves the count at 1; the resume raises it to 2.
  EXPECT_EQ(runtime_->marketing().activations(), 1);
  world_->Pause(false);
  EXPECT_EQ(runtime_->marketing().activations(), 2);
}

}  // namespace
