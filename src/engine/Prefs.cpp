/*
 * Keeps preferences in a map in memory, with slots as indexes into a list of bound keys, and
 * numbers each store on construction.
 */
#include "engine/Prefs.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint32_t> g_lastSerial{0};
}

// Pre-increment makes the first serial 1, so a default slot's 0 matches no store.
Prefs::Prefs() : serial_(++g_lastSerial) {}

int MemoryPrefs::GetInt(const std::string& key, int def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

void MemoryPrefs::SetInt(const std::string& key, int value) { values_[key] = value; }

std::string MemoryPrefs::GetString(const std::string& key, const std::string& def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void MemoryPrefs::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

bool MemoryPrefs::HasKey(const std::string& key) { return values_.count(key) != 0; }

void MemoryPrefs::DeleteKey(const std::string& key) { values_.erase(key); }

std::vector<std::pair<std::string, std::variant<int, std::string>>> MemoryPrefs::All() {
  return {values_.begin(), values_.end()};
}

void MemoryPrefs::Bind(PrefSlot& s, const std::string& key) {
  slotKeys_.push_back(key);
  // The id is the size after the push: the first bound key gets 1, at index 0.
  s = {nullptr, 0, serial(), uint32_t(slotKeys_.size())};
}

// Looks the key up afresh, so writing after DeleteKey creates it again.
void MemoryPrefs::SetString(PrefSlot& s, const std::string& value) { values_[slotKeys_[s.id - 1]] = value; }

}  // namespace engine
