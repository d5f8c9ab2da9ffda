#include "services/SendCustomNotification.h"

#include "services/RunInstance.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"


NotificationChannel SendCustomNotification::Channel() {
  NotificationChannel c;
  c.id = kChannelId;
  c.name = "Default Channel 5";
  c.description = "test_channel 5";
  c.importance = 4;
  c.soundName = "custom_sound";
  c.canBypassDnd = false;
  c.canShowBadge = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.lockScreenVisibility = 0;
  return c;
}


void SendCustomNotification::OnCreate() {
  duplicate_ = !ClaimRunInstance(this);
  // Every creation, a copy's too, withdraws the reminders and registers the channel.
  NotificationBatch batch(service);
  ClearAllNotifications();
  if (service) service->RegisterChannel(Channel());
}

void SendCustomNotification::OnDestroyed() {
  ReleaseRunInstance(this);
}

void SendCustomNotification::ClearAllNotifications() {
  if (!service) return;
  if (service->Initialize()) service->CancelAllScheduledNotifications();
  if (service->Initialize()) service->CancelAllDisplayedNotifications();
}

void SendCustomNotification::SendNotification(double seconds, double days) {
  if (!service) return;
  LocalNotification n;
  n.title = kReminderTitle;
  n.text = kReminderText;
  n.smallIcon = "notify_icon_small";
  n.largeIcon = "notify_icon_big";
  n.customLayout = "custom_notification";
  // Seconds win over days; a fractional day adds the matching hours.
  const double offset = seconds != 0 ? seconds * double(engine::kTicksPerSecond) : days * double(engine::kTicksPerDay);
  const int64_t now = world().clock().Now().localTicks();
  const double fire = double(now) + offset;
  // A time outside the calendar is left without a fire time, which the service refuses.
  if (std::isfinite(fire) && fire >= 0 && fire <= double(engine::kMaxTicks)) {
    n.fireTimeLocalTicks = now + std::llround(offset);
    n.hasFireTime = true;
  }
  service->SendNotification(n, kChannelId);
}

void SendCustomNotification::ScheduleReminders() {
  NotificationBatch batch(service);  // the reminders file is written once, not eight times
  ClearAllNotifications();
  for (int d = 1; d <= 6; ++d) SendNotification(0, d);
}

void SendCustomNotification::OnPause(bool paused) {
  if (!duplicate_ && paused) ScheduleReminders();
}

void SendCustomNotification::OnQuit() {
  if (!duplicate_) ScheduleReminders();
}

void SendCustomNotification::OnApplicationExit() { ScheduleReminders(); }
