// The settings dialog through the driver: its switches act only while it is open and keep their
// state over restarts.
#include "QaPlay.h"

namespace {

class QaInterface : public QaPlay {
 protected:
  json Pref(const std::string& key) { return SendOk({{"cmd", "prefs"}, {"key", key}})["value"]; }
};

TEST_F(QaInterface, SettingsSwitchesPersistAcrossRestarts) {
  LaunchGame();
  for (const char* key : {"Music", "Sound", "Vibrate"})
    EXPECT_FALSE(Click(key)) << key << " acted with the dialog closed";
  ASSERT_TRUE(Click("SettingsBTN"));
  Frames(1);
  EXPECT_EQ(State()["hud"]["dialog"], "settings");
  for (const char* key : {"Music", "Vibrate"}) EXPECT_TRUE(Click(key)) << key;
  Frames(1);
  const json music = Pref("Music"), sound = Pref("Sound"), vibrate = Pref("Vibrate");
  EXPECT_EQ(music, 0) << "a switch starts on; one tap turns it off";
  EXPECT_EQ(vibrate, 0);
  EXPECT_NE(sound, 0) << "the untouched switch changed";
  for (int restart = 0; restart < 2; ++restart) {
    SCOPED_TRACE(restart);
    Restart();
    ASSERT_TRUE(Click("SettingsBTN"));
    Frames(1);
    EXPECT_EQ(Pref("Music"), music);
    EXPECT_EQ(Pref("Sound"), sound);
    EXPECT_EQ(Pref("Vibrate"), vibrate);
  }
  // and back again
  EXPECT_TRUE(Click("Music"));
  Restart();
  EXPECT_EQ(Pref("Music"), 1);
}

}  // namespace
