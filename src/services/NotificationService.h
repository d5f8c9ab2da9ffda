#pragma once
// The platform's local-notification service as the game sees it. Local implementation:
// LocalNotificationService.h.
#include <cstdint>
#include <string>
#include <vector>

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // none 0, low 2, default 3, high 4
  std::string soundName;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<int64_t> vibrationPattern;
  int lockScreenVisibility = 0;  // secret -1, private 0, public 1
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string customLayout;
  int64_t fireTimeLocalTicks = 0;  // local date-time, 100 ns ticks since 0001-01-01
  bool hasFireTime = false;
  // The service's zero defaults: no repeat, group, number, auto-cancel, colour or timestamp.
  int64_t repeatIntervalTicks = 0;
  std::string group;
  int number = 0;
  bool autoCancel = false;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual bool Initialize() = 0;  // false when the service is unavailable
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Returns the notification's identifier, or -1 when the service refuses it.
  virtual int SendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
  virtual void CancelAllScheduledNotifications() = 0;
  virtual void CancelAllDisplayedNotifications() = 0;
  // Calls between BeginBatch and EndBatch may be kept together and stored once, at EndBatch (the
  // reminders are withdrawn and scheduled anew as one change). Batches nest.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// A batch for the scope: every call made while it lives reaches the service's storage together.
class NotificationBatch {
 public:
  explicit NotificationBatch(NotificationService* s) : s_(s) {
    if (s_) s_->BeginBatch();
  }
  ~NotificationBatch() {
    if (s_) s_->EndBatch();
  }
  NotificationBatch(const NotificationBatch&) = delete;
  NotificationBatch& operator=(const NotificationBatch&) = delete;

 private:
  NotificationService* s_;
};
