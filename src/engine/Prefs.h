#pragma once
// The game's key-value preferences: integers and strings by key. The World holds one
// (std::shared_ptr<Prefs>), calls EndFrame() after every frame, Flush() at pause and Commit() at quit.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int, std::string>;

// A key looked up once, for a record written again and again (a cell's, every 2 s): writes through
// it go straight to the key's place, and the store can say that the slot's last write is still the
// key's value, so a record that did not change need not reach the store at all.
struct PrefSlot {
  void* at = nullptr;     // the store's own
  uint64_t quietAt = 0;   // the store's count of overwritten slot writes, as of this slot's last write
  uint32_t store = 0;     // Prefs::serial() of the store it is bound to; 0: none
  uint32_t id = 0;
};

class Prefs {
 public:
  Prefs();
  virtual ~Prefs() = default;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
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

  // Slots. A slot is bound to one key of one store; a store made later never takes it for its own.
  bool Bound(const PrefSlot& s) const { return s.store == serial_; }
  virtual void Bind(PrefSlot&, const std::string& key) = 0;
  // SetString on the slot's key (it must be bound here).
  virtual void SetString(PrefSlot&, const std::string& value) = 0;
  // True while the value last written through the slot is still its key's: nothing else has
  // changed or deleted the key since. False for a slot never written through, or bound elsewhere.
  virtual bool Holds(const PrefSlot&) const { return false; }

 protected:
  uint32_t serial() const { return serial_; }

 private:
  const uint32_t serial_;  // this store's number in the process, never 0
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
  void Bind(PrefSlot&, const std::string& key) override;
  void SetString(PrefSlot&, const std::string& value) override;  // never Holds: each write is a lookup

 private:
  std::map<std::string, PrefValue> values_;
  std::vector<std::string> slotKeys_;  // [slot id - 1]
};

}  // namespace engine
