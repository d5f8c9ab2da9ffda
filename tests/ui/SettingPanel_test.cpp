/*
 * Checks that the three switches of the settings panel keep their stored value, image and ON/OFF
 * text in step. The panel is the one from the real HUD, and it reads the preferences when its
 * dialog first opens. Tests that need stored values must therefore write them before calling
 * Build. Clicks go through the buttons, and results are read from the preferences, the widgets and
 * the log.
 */
#include "ui/SettingPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "ui/UIManager.h"
#include "ui/UiPrefabs.h"

namespace {

using uitest::UiWorld;

class SettingPanelTest : public UiWorld {
 protected:
  SettingPanel* panel = nullptr;

  // The panel starts when its dialog first opens.
  void Build() {
    HudRefs refs;
    Launch([&](engine::World& w) { refs = BuildHud(w); });
    panel = refs.settings;
    refs.manager->ShowSettingDialog();
    Frames(1);
  }
  std::string Look(engine::Button* b) const { return b->gameObject().GetComponent<engine::Image>()->sprite; }
  std::string State(engine::Button* b) const {
    return b->transform().Find("State")->gameObject().GetComponent<engine::Text>()->text;
  }
  // The default of -99 is a value no switch stores, so a missing key cannot pass for 0 or 1.
  int Stored(const std::string& key) { return world.prefs().GetInt(key, -99); }
};

TEST_F(SettingPanelTest, FreshInstallShowsOnAndEachClickFlipsValueAndLook) {
  Build();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Look(panel->Music), panel->MusicON);
  EXPECT_EQ(Look(panel->Sound), panel->SoundON);
  EXPECT_EQ(Look(panel->Vibrate), panel->VibrateON);
  EXPECT_FALSE(world.prefs().HasKey("Music"));  // showing stores nothing

  struct Switch {
    engine::Button* button;
    std::string key, on, off;
  };
  const std::vector<Switch> switches = {{panel->Music, "Music", panel->MusicON, panel->MusicOFF},
                                        {panel->Sound, "Sound", panel->SoundON, panel->SoundOFF},
                                        {panel->Vibrate, "Vibrate", panel->VibrateON, panel->VibrateOFF}};
  for (const Switch& s : switches) {
    // With nothing stored a switch counts as on, so the first click must store 0 and the second 1.
    s.button->Click();
    EXPECT_EQ(Stored(s.key), 0) << s.key;
    EXPECT_EQ(Look(s.button), s.off) << s.key;
    EXPECT_EQ(State(s.button), "OFF") << s.key;
    s.button->Click();
    EXPECT_EQ(Stored(s.key), 1) << s.key;
    EXPECT_EQ(Look(s.button), s.on) << s.key;
    EXPECT_EQ(State(s.button), "ON") << s.key;
  }
}

TEST_F(SettingPanelTest, StoredOffValuesShowOffAtStart) {
  world.prefs().SetInt("Sound", 0);
  world.prefs().SetInt("Vibrate", 0);
  Build();
  EXPECT_EQ(Look(panel->Music), panel->MusicON);
  EXPECT_EQ(Look(panel->Sound), panel->SoundOFF);
  EXPECT_EQ(Look(panel->Vibrate), panel->VibrateOFF);
}

TEST_F(SettingPanelTest, StrayStoredValueCountsAsOffAndTheClickTurnsItOn) {
  // Only 1 counts as on. With 7 stored the switch looks off, so a click has to store 1, and the
  // next one 0; the 7 is gone after the first click.
  world.prefs().SetInt("Sound", 7);
  Build();
  EXPECT_EQ(Look(panel->Sound), panel->SoundOFF);
  panel->Sound->Click();
  EXPECT_EQ(Stored("Sound"), 1);
  EXPECT_EQ(Look(panel->Sound), panel->SoundON);  // look and value agree from the first click
  panel->Sound->Click();
  EXPECT_EQ(Stored("Sound"), 0);
  EXPECT_EQ(Look(panel->Sound), panel->SoundOFF);
}

TEST_F(SettingPanelTest, MusicIsLoggedAtStartAndOnEveryMusicClick) {
  world.prefs().SetInt("Music", 0);
  Build();
  // The log holds the stored music value as text. TakeLines empties it, so each check sees only
  // the lines added since the one before.
  EXPECT_EQ(world.log().TakeLines(), std::vector<std::string>{"0"});
  panel->Music->Click();
  EXPECT_EQ(world.log().TakeLines(), std::vector<std::string>{"1"});
  // The sound switch must log nothing, which shows that the line belongs to the music switch
  // alone.
  panel->Sound->Click();
  EXPECT_TRUE(world.log().TakeLines().empty());
}

}  // namespace
