/*
 * Drives the local ad network on its own, without a world or runtime, by calling Tick by hand.
 * Loads and failed shows answer through callbacks on later ticks, so each test adds its listeners
 * before the request and then steps time. Net supplies a network that has already had a second to
 * initialise, and the key test builds a bare one to see the refusal.
 */
#include "services/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include "services/ServiceEvents.h"

namespace {

// 80 letters and 6 more characters make 86, a length the network accepts. The key test adds one
// character and is refused.
const std::string kKey = std::string(80, 'a') + "-_0123";

// A network initialised with a valid key, stepped at 1/60 s.
struct Net {
  LocalAdNetwork net;
  explicit Net(AdNetworkSettings s = {}) : net(s) {
    net.SetSdkKey(kKey);
    net.Initialize();
    Step(1.0f);
  }
  void Step(float seconds) {
    // Adding 0.5 rounds to the nearest tick, so 0.4 s gives 24 ticks and 0.2 s gives 12.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) net.Tick(1.0f / 60);
  }
};

TEST(LocalAdNetworkTest, LoadOutcomeFollowsTheSettings) {
  struct Case {
    const char* what;
    AdNetworkSettings settings;
    bool online;
    std::string unit;
    std::vector<int> outcomes;  // 0 loaded, else the failure code, for two loads in a row
  };
  const Case cases[] = {
      {"fill", {}, true, "u", {0, 0}},
      {"no fill", {.fill = false}, true, "u", {ad_error::kNoFill, ad_error::kNoFill}},
      {"offline", {}, false, "u", {ad_error::kNetwork, ad_error::kNetwork}},
      {"one failure", {.failures = 1}, true, "u", {ad_error::kNetwork, 0}},
      {"no ad unit", {}, true, "", {ad_error::kInvalidAdUnit, ad_error::kInvalidAdUnit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Net n(c.settings);
    n.net.setOnline(c.online);
    std::vector<int> got;
    n.net.OnRewardedLoaded.Add([&](const std::string&) { got.push_back(0); });
    n.net.OnRewardedLoadFailed.Add([&](const std::string&, int code) { got.push_back(code); });
    // Each load must still be open after 0.4 s and answered by 0.6 s. With one failure set, the
    // first load uses it up and reports kNetwork, and the second succeeds, which gives {kNetwork,
    // 0}.
    for (int i = 0; i < 2; ++i) {
      n.net.LoadRewardedAd(c.unit);
      n.Step(0.4f);
      EXPECT_EQ(got.size(), static_cast<size_t>(i)) << "a load takes the latency";
      n.Step(0.2f);
      if (n.net.IsRewardedAdReady(c.unit)) {  // show and close it so the next load starts afresh
        n.net.ShowRewardedAd(c.unit);
        n.net.Close();
      }
    }
    EXPECT_EQ(got, c.outcomes);
  }
}

TEST(LocalAdNetworkTest, WithoutAValidKeyItNeverInitialisesAndLoadsFail) {
  LocalAdNetwork net;
  bool initialized = false;
  int failure = 0;
  net.OnInitialized.Add([&] { initialized = true; });
  net.OnInterstitialLoadFailed.Add([&](const std::string&, int code) { failure = code; });
  net.SetSdkKey(kKey + "x");
  net.Initialize();
  net.LoadInterstitial("u");
  // 120 ticks are 2 s, twice the time Net allows for initialising, so a late start would be
  // noticed.
  for (int i = 0; i < 120; ++i) net.Tick(1.0f / 60);
  EXPECT_FALSE(initialized);
  EXPECT_FALSE(net.IsInitialized());
  EXPECT_EQ(failure, ad_error::kNotInitialized);
  // The event list is global, so it is emptied here to keep these records out of the next test.
  TakeServiceEventList();
}

TEST(LocalAdNetworkTest, ShowingAnAdThatIsNotReadyFailsToDisplayOnTheNextTick) {
  Net n;
  int failed = 0, displayed = 0;
  n.net.OnInterstitialDisplayFailed.Add([&](const std::string&, int) { ++failed; });
  n.net.OnInterstitialDisplayed.Add([&](const std::string&) { ++displayed; });
  n.net.ShowInterstitial("u");
  // Nothing may be reported inside the call itself; the failure arrives with the tick below.
  EXPECT_EQ(failed, 0);
  n.net.Tick(1.0f / 60);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(n.net.showing());
  EXPECT_EQ(displayed, 0);
  TakeServiceEventList();
}

}  // namespace

namespace {

// The driver shortens the refresh of a banner already waiting out the old one.
TEST(LocalAdNetworkTest, ShorterBannerRefreshAppliesToTheWaitingBanner) {
  Net n;
  int loads = 0;
  n.net.OnBannerLoaded.Add([&](const std::string&) { ++loads; });
  n.net.CreateBanner("b", BannerPosition::BottomCenter);
  n.net.ShowBanner("b");
  n.Step(1.0f);
  ASSERT_EQ(loads, 1);
  n.net.settings().bannerRefresh = 1.0f;
  // Two seconds are far less than 30, so a second load can come only from the shortened refresh.
  n.Step(2.0f);
  EXPECT_EQ(loads, 2) << "the banner still waits out the old 30 s refresh";
}

}  // namespace
