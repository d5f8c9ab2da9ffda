/*
 * Keeps channels and notifications in memory and mirrors them to a JSON file that is read back on
 * construction. Scheduled and displayed notifications share one list and differ only by a flag,
 * which Tick sets once the clock reaches the fire time. Operations that change the lists go
 * through Save, which either writes the whole state or, inside a batch, leaves that to the
 * outermost EndBatch. Pending reminders can also be listed straight from the file, without a
 * service object.
 */
#include "services/LocalNotificationService.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "services/ServiceEvents.h"

namespace {
nlohmann::json ChannelToJson(const NotificationChannel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"importance", c.importance},
          {"soundName", c.soundName},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"vibrationPattern", c.vibrationPattern},
          {"lockScreenVisibility", c.lockScreenVisibility}};
}

NotificationChannel ChannelFromJson(const nlohmann::json& j) {
  NotificationChannel c;
  c.id = j.value("id", "");
  c.name = j.value("name", "");
  c.description = j.value("description", "");
  c.importance = j.value("importance", 3);
  c.soundName = j.value("soundName", "");
  c.canBypassDnd = j.value("canBypassDnd", false);
  c.canShowBadge = j.value("canShowBadge", false);
  c.enableLights = j.value("enableLights", false);
  c.enableVibration = j.value("enableVibration", false);
  c.vibrationPattern = j.value("vibrationPattern", std::vector<int64_t>{});
  c.lockScreenVisibility = j.value("lockScreenVisibility", 0);
  return c;
}

nlohmann::json EntryToJson(const LocalNotificationService::Entry& e) {
  const auto& n = e.notification;
  // Only fireTicks is read back; the formatted fireTime is there for people reading the file.
  return {{"id", e.id},
          {"channel", e.channel},
          {"fireTime", FormatLocalTicks(n.fireTimeLocalTicks)},
          {"fireTicks", n.fireTimeLocalTicks},
          {"displayed", e.displayed},
          {"title", n.title},
          {"text", n.text},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"customLayout", n.customLayout}};
}

// A missing key takes the default given here, while a key holding the wrong type throws, which
// EntriesOf catches to drop that entry alone.
LocalNotificationService::Entry EntryFromJson(const nlohmann::json& j) {
  LocalNotificationService::Entry e;
  e.id = j.value("id", 0);
  e.channel = j.value("channel", "");
  e.displayed = j.value("displayed", false);
  auto& n = e.notification;
  n.fireTimeLocalTicks = j.value("fireTicks", int64_t{0});
  // Not stored in the file: SendNotification accepts only notifications that have a fire time, so
  // every saved entry had one.
  n.hasFireTime = true;
  n.title = j.value("title", "");
  n.text = j.value("text", "");
  n.smallIcon = j.value("smallIcon", "");
  n.largeIcon = j.value("largeIcon", "");
  n.customLayout = j.value("customLayout", "");
  return e;
}

// A missing or unreadable file reads as no notifications.
nlohmann::json ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return nlohmann::json::object();
  // With exceptions turned off, bad input gives a discarded value, which is not an object and so
  // ends up as the empty object below.
  auto j = nlohmann::json::parse(in, nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}

std::vector<LocalNotificationService::Entry> EntriesOf(const nlohmann::json& file) {
  std::vector<LocalNotificationService::Entry> out;
  const auto it = file.find("notifications");
  if (it == file.end() || !it->is_array()) return out;
  for (const auto& j : *it) {
    if (!j.is_object()) continue;
    try {
      out.push_back(EntryFromJson(j));
    } catch (const nlohmann::json::exception&) {
      // a damaged entry is skipped
    }
  }
  return out;
}
}  // namespace

std::string FormatLocalTicks(int64_t ticks) { return engine::FormatLocalIso(ticks); }

std::filesystem::path LocalNotificationService::FileIn(const std::filesystem::path& dataDir) {
  return dataDir / "reminders.json";
}

LocalNotificationService::LocalNotificationService(std::filesystem::path dataDir,
                                                   std::function<engine::DateTime()> now)
    : dataDir_(std::move(dataDir)), now_(std::move(now)) {
  Load();
}

void LocalNotificationService::Load() {
  // An empty folder means the service lives in memory only; Write makes the same check.
  if (dataDir_.empty()) return;
  const auto file = ReadFile(FileIn(dataDir_));
  entries_ = EntriesOf(file);
  if (const auto it = file.find("channels"); it != file.end() && it->is_array())
    for (const auto& c : *it)
      if (c.is_object()) channels_.push_back(ChannelFromJson(c));
  nextId_ = file.value("nextId", 1);
  // Identifiers stay unique even if the stored counter lags behind: a nextId of 4 beside an entry
  // with id 6 becomes 7.
  for (const auto& e : entries_) nextId_ = std::max(nextId_, e.id + 1);
}

void LocalNotificationService::Save() {
  // Inside a batch the change is only noted, so the file keeps its earlier content until the batch
  // ends.
  if (batchDepth_ > 0) {
    unsaved_ = true;
    return;
  }
  Write();
}

void LocalNotificationService::EndBatch() {
  // An EndBatch without a matching BeginBatch is ignored. With two nested batches the inner end
  // takes the depth from 2 to 1 and returns; the outer one reaches 0 and writes, but only if
  // something changed.
  if (batchDepth_ == 0 || --batchDepth_ > 0 || !unsaved_) return;
  unsaved_ = false;
  Write();
}

void LocalNotificationService::Write() const {
  if (dataDir_.empty()) return;
  nlohmann::json j;
  j["nextId"] = nextId_;
  j["channels"] = nlohmann::json::array();
  for (const auto& c : channels_) j["channels"].push_back(ChannelToJson(c));
  j["notifications"] = nlohmann::json::array();
  for (const auto& e : entries_) j["notifications"].push_back(EntryToJson(e));
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  // Written next to the file and renamed, so a crash never leaves half a file.
  const auto file = FileIn(dataDir_);
  auto tmp = file;
  tmp += ".tmp";
  {
    // The enclosing block destroys the stream before the rename, so its buffered text is flushed
    // and the file closed by then.
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << '\n';
  }
  // A failed rename does not throw, and the previous file stays in place.
  std::filesystem::rename(tmp, file, ec);
}

int64_t LocalNotificationService::NowLocalTicks() const {
  return now_().localTicks();
}

// Changes no state, so callers may ask repeatedly; the other operations do not depend on it having
// been called.
bool LocalNotificationService::Initialize() {
  RecordServiceEvent("notifications", "initialize", "initialize", {{"ok", !initFails_}});
  return !initFails_;
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  // Dumping and parsing again converts the plain JSON to the ordered type; the keys arrive sorted
  // by name, since plain JSON keeps them that way.
  RecordServiceEvent("notifications", "register_channel", "register_channel",
                     nlohmann::ordered_json::parse(ChannelToJson(channel).dump()));
  // Registering an id again replaces the channel in place, so the list holds one channel per id
  // and repeated starts do not grow it.
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end())
    *it = channel;
  else
    channels_.push_back(channel);
  Save();
}

int LocalNotificationService::SendNotification(const LocalNotification& notification, const std::string& channelId) {
  const bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; });
  // A fire time equal to the current tick still counts as valid, and the next Tick shows it.
  const bool timed = notification.hasFireTime && notification.fireTimeLocalTicks >= NowLocalTicks();
  nlohmann::ordered_json params;
  params["channel"] = channelId;
  params["fireTime"] = notification.hasFireTime ? FormatLocalTicks(notification.fireTimeLocalTicks) : "";
  if (!known || !timed) {
    // When both checks fail, the unknown channel is the reason reported.
    params["refused"] = !known ? "unknown channel" : "no valid fire time";
    RecordServiceEvent("notifications", "schedule", "schedule", params);
    return -1;
  }
  Entry e;
  // The id is taken only after the checks, so a refused request uses none up.
  e.id = nextId_++;
  e.channel = channelId;
  e.notification = notification;
  entries_.push_back(e);
  params["id"] = e.id;
  RecordServiceEvent("notifications", "schedule", "schedule", params);
  Save();
  return e.id;
}

void LocalNotificationService::CancelAllScheduledNotifications() {
  RecordServiceEvent("notifications", "cancel_all_scheduled", "cancel_all_scheduled");
  // The id counter is left alone, so a cancelled notification's id is not handed out again.
  std::erase_if(entries_, [](const Entry& e) { return !e.displayed; });
  Save();
}

void LocalNotificationService::CancelAllDisplayedNotifications() {
  RecordServiceEvent("notifications", "cancel_all_displayed", "cancel_all_displayed");
  std::erase_if(entries_, [](const Entry& e) { return e.displayed; });
  Save();
}

void LocalNotificationService::Tick() {
  const int64_t now = NowLocalTicks();
  bool changed = false;
  for (auto& e : entries_) {
    // Entries that came due while the program was not running are loaded as not displayed and pass
    // this test on the first Tick.
    if (e.displayed || e.notification.fireTimeLocalTicks > now) continue;
    e.displayed = true;
    changed = true;
    RecordServiceEvent("notifications", "displayed", "displayed",
                       {{"id", e.id}, {"fireTime", FormatLocalTicks(e.notification.fireTimeLocalTicks)}});
  }
  // Saving only after a change avoids rewriting the file on every tick.
  if (changed) Save();
}

std::vector<LocalNotificationService::Entry> LocalNotificationService::Pending() const {
  std::vector<Entry> out;
  for (const auto& e : entries_)
    if (!e.displayed) out.push_back(e);
  // The stable sort keeps notifications with equal fire times in the order they were scheduled.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return a.notification.fireTimeLocalTicks < b.notification.fireTimeLocalTicks;
  });
  return out;
}

std::vector<LocalNotificationService::Entry> LocalNotificationService::Displayed() const {
  std::vector<Entry> out;
  for (const auto& e : entries_)
    if (e.displayed) out.push_back(e);
  return out;
}

// Works from the stored flags without consulting a clock, so a reminder already due is still
// listed until a service has ticked and saved it as displayed. Each line also carries the title
// and the text, both in quotes.
std::vector<std::string> ListPendingReminders(const std::filesystem::path& dataDir) {
  auto entries = EntriesOf(ReadFile(LocalNotificationService::FileIn(dataDir)));
  std::erase_if(entries, [](const auto& e) { return e.displayed; });
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.notification.fireTimeLocalTicks < b.notification.fireTimeLocalTicks;
  });
  std::vector<std::string> lines;
  for (const auto& e : entries)
    lines.push_back(FormatLocalTicks(e.notification.fireTimeLocalTicks) + " " + e.channel + " \"" +
                    e.notification.title + "\" \"" + e.notification.text + "\"");
  return lines;
}
