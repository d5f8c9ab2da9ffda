#include "engine/Prefs.h"

namespace engine {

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

}  // namespace engine
