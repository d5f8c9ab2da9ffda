/*
 * Checks the reminders that are scheduled when the app pauses or quits and withdrawn when it
 * starts. A pause clears the old reminders and schedules six, one for each of the next six days; a
 * resume leaves them in place. The tests look at the service's pending list in memory and at the
 * reminders file in the data folder, which can be read without a run. Time comes from the
 * fixture's manual clock, so fire times are compared to the exact tick.
 */
#include "services/SendCustomNotification.h"

#include "ServicesFixture.h"

namespace {

class ReminderTest : public ServicesTest {
 protected:
  int64_t Now() const { return clock_->Now().localTicks(); }
  std::vector<int64_t> PendingFireTimes() {
    std::vector<int64_t> out;
    for (const auto& e : runtime_->notifications().Pending()) out.push_back(e.notification.fireTimeLocalTicks);
    return out;
  }
  // The fire times expected after a pause at t, earliest first. A pause on 22 December at 10:00
  // gives 23 to 28 December at 10:00.
  static std::vector<int64_t> DaysAfter(int64_t t) {
    std::vector<int64_t> out;
    for (int d = 1; d <= 6; ++d) out.push_back(t + d * engine::kTicksPerDay);
    return out;
  }
};

TEST_F(ReminderTest, TwoQuickPausesLeaveTheSixRemindersOfTheSecond) {
  StartRun();
  Run(5);
  world_->Pause(true);
  world_->Pause(false);
  // The gap gives the two pauses different fire times, so a reminder left over from the first
  // would show up in the comparison.
  Run(30);
  const int64_t second = Now();
  world_->Pause(true);
  EXPECT_EQ(PendingFireTimes(), DaysAfter(second));
  for (const auto& e : runtime_->notifications().Pending()) {
    EXPECT_EQ(e.channel, "default_test_channel_5");
    EXPECT_EQ(e.notification.smallIcon, "notify_icon_small");
    EXPECT_EQ(e.notification.largeIcon, "notify_icon_big");
    EXPECT_EQ(e.notification.customLayout, "custom_notification");
    EXPECT_EQ(e.notification.title, SendCustomNotification::kReminderTitle);
    EXPECT_EQ(e.notification.text, SendCustomNotification::kReminderText);
    EXPECT_FALSE(e.notification.title.empty());
    EXPECT_FALSE(e.notification.text.empty());
  }
  // The command line reads the same six from the data folder, with what they say.
  const auto lines = ListPendingReminders(dir_);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], engine::FormatLocalIso(second + engine::kTicksPerDay) + " default_test_channel_5 \"" +
                          SendCustomNotification::kReminderTitle + "\" \"" +
                          SendCustomNotification::kReminderText + "\"");
}

TEST_F(ReminderTest, SendNotificationFireTimes) {
  StartRun();
  struct Case {
    double seconds, days;
    int64_t offsetTicks;
  };
  const Case cases[] = {
      {30, 5, 30 * engine::kTicksPerSecond},  // seconds win over days
      {0, 0, 0},                              // at once
      {0, 2, 2 * engine::kTicksPerDay},
      {0, 1.5, 36 * 3600 * engine::kTicksPerSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << "s " << c.days << "d");
    runtime_->notifications().CancelAllScheduledNotifications();
    // No frame is stepped between reading the time and sending, so the offset can be checked
    // exactly.
    const int64_t now = Now();
    SendCustomNotification::Instance->SendNotification(c.seconds, c.days);
    EXPECT_EQ(PendingFireTimes(), std::vector<int64_t>{now + c.offsetTicks});
  }
  // Out of the calendar: the service refuses it.
  runtime_->notifications().CancelAllScheduledNotifications();
  // A billion days is more than two million years, so no valid date can be formed and nothing
  // becomes pending.
  SendCustomNotification::Instance->SendNotification(0, 1e9);
  EXPECT_TRUE(PendingFireTimes().empty());
}

TEST_F(ReminderTest, QuitSchedulesAndTheNextStartWithdrawsEverything) {
  StartRun();
  Run(1);
  const int64_t quitAt = Now();
  // EndRun quits the world before it destroys the runtime, so the service still exists while the
  // quit schedules its reminders.
  EndRun();  // quit
  EXPECT_EQ(ListPendingReminders(dir_).size(), 6u);

  // The clock carries over and has not moved since the quit, so no reminder has come due. An empty
  // list therefore means they were withdrawn, not displayed.
  StartRun();
  EXPECT_TRUE(ListPendingReminders(dir_).empty());
  EXPECT_TRUE(runtime_->notifications().Pending().empty());
  EXPECT_TRUE(runtime_->notifications().Displayed().empty());
  const auto& channels = runtime_->notifications().channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].name, "Default Channel 5");
  EXPECT_EQ(channels[0].importance, 4);
  EXPECT_EQ(channels[0].soundName, "custom_sound");
  (void)quitAt;
}

TEST_F(ReminderTest, ResumingAfterTwoAndAHalfDaysLeavesDaysThreeToSixPending) {
  StartRun();
  Run(1);
  const int64_t pausedAt = Now();
  world_->Pause(true);
  // After 2.5 days the reminders of days 1 and 2 have fired and count as displayed. Days 3 to 6
  // are still ahead, which is why the expected list skips its first two entries.
  clock_->Advance(2.5 * 86400);
  world_->Pause(false);
  Frames(1);
  EXPECT_EQ(runtime_->notifications().Displayed().size(), 2u);
  const auto all = DaysAfter(pausedAt);
  EXPECT_EQ(PendingFireTimes(), std::vector<int64_t>(all.begin() + 2, all.end()));
}

TEST_F(ReminderTest, CopyInAReloadedSceneAlsoWithdrawsTheReminders) {
  StartRun();
  Run(1);
  SendCustomNotification* first = SendCustomNotification::Instance;
  world_->Pause(true);
  world_->Pause(false);
  ASSERT_EQ(PendingFireTimes().size(), 6u);
  // The loaded scene builds a second copy, and its start clears the six reminders before it gives
  // way to the first. Nothing schedules them again until the next pause or quit.
  world_->LoadScene(1);
  Frames(2);
  EXPECT_TRUE(PendingFireTimes().empty());
  EXPECT_EQ(SendCustomNotification::Instance, first);
  EXPECT_EQ(world_->FindObjectsOfType<SendCustomNotification>().size(), 1u);
}

TEST_F(ReminderTest, ServiceThatCannotInitialiseCancelsNothing) {
  StartRun();
  Run(1);
  world_->Pause(true);
  world_->Pause(false);
  runtime_->notifications().setInitFails(true);
  world_->Pause(true);  // clearing fails; the six new ones join the six old ones
  // Scheduling still works when clearing does not, so 6 + 6 = 12 remain. The clock did not move
  // between the pauses, and reminders with equal times are not merged.
  EXPECT_EQ(PendingFireTimes().size(), 12u);
}

// Withdrawing and scheduling anew is one change of the reminders file: nested batches hold it back
// until the outermost ends, and a pause writes the file with the six new reminders all at once.
TEST_F(ReminderTest, ABatchReachesTheRemindersFileWhenItEnds) {
  StartRun();
  Run(1);
  world_->Pause(true);
  world_->Pause(false);
  ASSERT_EQ(ListPendingReminders(dir_).size(), 6u);
  auto& service = runtime_->notifications();
  {
    // The inner batch ends first and must not write, because the outer one is still open. Only the
    // end of the outer block brings the file up to date.
    NotificationBatch outer(&service);
    {
      NotificationBatch inner(&service);
      service.CancelAllScheduledNotifications();
    }
    // The list in memory changes at once; only the file waits for the batch.
    EXPECT_TRUE(service.Pending().empty());
    EXPECT_EQ(ListPendingReminders(dir_).size(), 6u);  // the file still holds the last state
  }
  EXPECT_TRUE(ListPendingReminders(dir_).empty());
  Run(30);
  world_->Pause(true);
  EXPECT_EQ(ListPendingReminders(dir_).size(), 6u);
  // A pause steps no frame, so Now() still gives the moment of the pause.
  EXPECT_EQ(PendingFireTimes(), DaysAfter(Now()));
}

}  // namespace
