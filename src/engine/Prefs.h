#pragma once
// The game's key-value preferences: integers and strings by key. The World holds one
// (std::shared_ptr<Prefs>), calls EndFrame() after every frame, Flush() at pause and Commit() at quit.
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int, std::string>;

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int GetInt(const std::string& key, int def = 0) = 0;
  virtual void SetInt(const std::string&, int) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") = 0;
  virtual void SetString(const std::string&, const std::string&) = 0;
  virtual bool HasKey(const std::string&) = 0;
  virtual void DeleteKey(const std::string&) = 0;
  // Every key with its value; the variant keeps the kind (int or string). Sorted by key.
  virtual std::vector<std::pair<std::string, std::variant<int, std::string>>> All() = 0;
  virtual void BeginFrame() {}  // the World calls it when a frame starts (see PrefsStore)
  virtual void EndFrame() {}    // the World calls it at the end of every frame
  virtual void Flush() {}       // pause: commit now (+ backup)
  virtual void Commit() { Flush(); }  // quit: commit now (the backup may wait for the store's close)
};

// Reading a key of the other kind returns the default (an int key read as a string and back).
class MemoryPrefs : public Prefs {
 public:
  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  std::vector<std::pair<std::string, std::variant<int, std::string>>> All() override;

 private:
  std::map<std::string, PrefValue> values_;
};

}  // namespace engine
