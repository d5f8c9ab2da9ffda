#pragma once
// The return reminder: six local notifications 1 to 6 days after every pause or quit, all withdrawn
// whenever the game starts. One instance for the run; a copy made by a later scene load still clears
// the reminders and registers the channel before its object goes.
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"
#include "services/NotificationService.h"

class SendCustomNotification : public engine::Component {
 public:
  static inline engine::Registered<SendCustomNotification> Instance;  // the running world's (world().Get<SendCustomNotification>())
  static constexpr const char* kChannelId = "default_test_channel_5";
  // What every reminder says.
  static constexpr const char* kReminderTitle = "Your knights are waiting";
  static constexpr const char* kReminderText = "They kept working while you were away. Come back and collect your coins!";

  NotificationService* service = nullptr;

  static NotificationChannel Channel();
  void ClearAllNotifications();
  void SendNotification(double seconds, double days);
  void OnApplicationExit();

  bool isDuplicate() const { return duplicate_; }


  void OnCreate() override;
  void OnPause(bool paused) override;
  void OnQuit() override;
  void OnDestroyed() override;

 private:
  void ScheduleReminders();

  bool duplicate_ = false;
};
