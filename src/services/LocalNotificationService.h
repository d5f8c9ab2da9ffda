#pragma once
// A local notification service: scheduled notifications are kept in reminders.json in the data folder
// with their fire times; when the device clock reaches a fire time the notification is shown (kept as
// displayed until cancelled). Initialisation can be configured to fail.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "services/NotificationService.h"

class LocalNotificationService : public NotificationService {
 public:
  struct Entry {
    int id = 0;
    std::string channel;
    bool displayed = false;
    LocalNotification notification;
  };

  // now: the device clock (local date-time).
  LocalNotificationService(std::filesystem::path dataDir, std::function<engine::DateTime()> now);

  void setInitFails(bool fails) { initFails_ = fails; }

  bool Initialize() override;
  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotification& notification, const std::string& channelId) override;
  void CancelAllScheduledNotifications() override;
  void CancelAllDisplayedNotifications() override;
  // Inside a batch the file is written once, when the outermost batch ends.
  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override;

  // Shows every scheduled notification whose fire time the clock has reached.
  void Tick();

  std::vector<Entry> Pending() const;    // scheduled, not yet shown, in fire-time order
  std::vector<Entry> Displayed() const;  // shown and not cancelled
  const std::vector<NotificationChannel>& channels() const { return channels_; }

  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

 private:
  void Load();
  void Save();  // at once, or at the end of the batch
  void Write() const;
  int64_t NowLocalTicks() const;

  std::filesystem::path dataDir_;
  std::function<engine::DateTime()> now_;
  bool initFails_ = false;
  int nextId_ = 1;
  std::vector<Entry> entries_;
  std::vector<NotificationChannel> channels_;
  int batchDepth_ = 0;
  bool unsaved_ = false;  // changed inside the running batch
};

// 100 ns ticks since 0001-01-01 (local) as "YYYY-MM-DDTHH:MM:SS".
std::string FormatLocalTicks(int64_t ticks);

// One line per pending reminder in the data folder, "<fire time> <channel>", in fire-time order.
std::vector<std::string> ListPendingReminders(const std::filesystem::path& dataDir);
