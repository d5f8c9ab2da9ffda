// The HUD's ad controls: the win panel's rewarded-video offer and the interstitials asked for by the
// ways out of the win panel and by the settings dialog's reload, each under its own placement.
#include "services/AdControls.h"

#include "ServicesFixture.h"
#include "engine/UI.h"
#include "services/InterstitialsManager.h"
#include "ui/UIManager.h"
#include "ui/UiPrefabs.h"

namespace {

// Sets up its own world instead of calling StartRun, because these tests need the HUD in the same
// scene as the run services.
class AdControlsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    world_ = std::make_unique<engine::World>();
    world_->setPrefs(prefs_);
    world_->setClock(clock_);
    ServicesConfig config;
    config.dataDir = dir_;
    config.ads = TestAds();
    runtime_ = std::make_unique<ServicesRuntime>(*world_, config);
    // The world calls this when it builds scene 0, so runtime_ must exist before Launch.
    auto build = [this](engine::World& w) {
      BuildRunServices(w, runtime_.get());
      BuildHud(w);
    };
    world_->RegisterScene(0, build);
    world_->Launch(0);
    UntilAdsReady();
    // Drops the events of start-up and loading, so each test reads only what it caused.
    TakeServiceEventList();
  }

  // Gives null both for an unknown path and for an object without a Button.
  engine::Button* Control(const std::string& path) {
    engine::GameObject* o = world_->Find(path);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
  UIManager& hud() { return *world_->Find("Canvas")->GetComponent<UIManager>(); }
};

TEST_F(AdControlsTest, WinPanelOffersTheRewardedVideo) {
  hud().OpenWinPanel();
  engine::Button* rewarded = Control("Canvas/WinPanel/RewardedBTN");
  ASSERT_NE(rewarded, nullptr);
  rewarded->Click();
  Frames(1);
  EXPECT_EQ(runtime_->ads().showing(), std::optional<AdKind>(AdKind::Rewarded));
  EXPECT_EQ(AdReports(Take("analytics")), (std::vector<std::string>{"video_ads_available/rewarded/success",
                                                                     "video_ads_started/rewarded/start"}));
}

// Each way out must ask under its own placement. A timer of 61 lets an interstitial show, and its
// return to 0 is the sign that one did.
TEST_F(AdControlsTest, LeavingTheWinPanelOrReloadingAsksForAnInterstitialFirst) {
  struct Case {
    std::string control;
    std::string placement;
    bool fromSettings;
  };
  for (const Case& c : {Case{"Canvas/WinPanel/ResetBTN", kWinPanelPlacement, false},
                        Case{"Canvas/WinPanel/ReloadBTN", kWinPanelPlacement, false},
                        Case{"Canvas/SettingDialog/ReloadBTN", kReloadPlacement, true}}) {
    SCOPED_TRACE(c.control);
    if (c.fromSettings) hud().ShowSettingDialog();
    else hud().OpenWinPanel();
    InterstitialsManager::instance->timer = 61;
    engine::Button* b = Control(c.control);
    ASSERT_NE(b, nullptr);
    b->Click();
    EXPECT_EQ(InterstitialsManager::instance->placement, c.placement);
    EXPECT_EQ(InterstitialsManager::instance->timer, 0.0f) << "no interstitial was shown";
    Frames(1);
    // The ad is closed and the next one awaited, or the following case would have nothing ready to
    // show.
    ASSERT_TRUE(runtime_->ads().Close());
    const auto reports = Take("analytics");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0]["params"]["placement"], c.placement);
    UntilAdsReady();
    TakeServiceEventList();
  }
}

// The timer starts at the same 61 as in the test above, so only the choice of button differs. No
// frame runs after the click, so the timer must still read exactly 61.
TEST_F(AdControlsTest, SettingsResetAsksForNoInterstitial) {
  InterstitialsManager::instance->timer = 61;
  hud().ShowSettingDialog();
  Control("Canvas/SettingDialog/ResetBTN")->Click();
  EXPECT_EQ(InterstitialsManager::instance->timer, 61.0f);
  EXPECT_FALSE(runtime_->ads().showing().has_value());
}

}  // namespace
