#pragma once
// One board square. Owns its record `CellFile` and stores it under "Level_1_<Index>": at once when
// its type or item is set through Tag/Item, every 2 s by itself, when the game pauses or quits and
// when the scene unloads.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board/CellDataFile.h"
#include "board/GameTypes.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefs.h"

// Something that looks at a cell's content (a knight next to it that found nothing to do there) and
// wants to hear of its next change instead of looking again every step.
class CellWatcher {
 public:
  // `stamp` is the one given to Cell::Watch: a watcher that has watched again since ignores the old one.
  virtual void OnWatchedCellChanged(uint32_t stamp) = 0;
  virtual bool Watches(uint32_t stamp) const = 0;

 protected:
  ~CellWatcher() = default;
};

class Cell : public engine::Component {
 public:
  // ---- editor-set (the board builder fills these) ----
  int32_t Index = 0;
  std::vector<Cell*> Neighbers;  // in the level's search order
  glm::vec3 Position{0.0f};      // where units on this cell stand
  CellDataFile CellFile;         // the record; replaced by the stored one at level load
  CellDataFile InitialFile;      // the level's own record for this cell; replaces an unreadable store value

  // Tag / Item properties: the setters store the value and save the record.
  CELL_GRID_TYPE Tag() const { return CellFile.GridType; }
  void SetTag(CELL_GRID_TYPE value);
  CELL_ITEM Item() const { return CellFile.GridItem; }
  void SetItem(CELL_ITEM value);

  void SetDefalutValue(CELL_GRID_TYPE tag, CELL_ITEM item);  // in memory only
  void SaveCellData();
  // Replaces the record by the stored one when the key exists. A stored value that cannot be read
  // (or names no valid type/item) is replaced by InitialFile, which is saved; the log names the key.
  void LoadData();

  // The cell's type, item or unit changed: its watchers are told, once, and forgotten. Whoever
  // writes CellFile's type or item directly (or puts or removes a unit) calls it; the setters do.
  void ContentChanged();
  void Watch(engine::Component& owner, CellWatcher& watcher, uint32_t stamp);

  // After this no save of this cell reaches the store any more (the scene is about to reload).
  void LockSaves() { m_SavesLocked = true; }

  std::string Key() const;  // "Level_1_" + Index
  static std::string KeyFor(int32_t index);
  static constexpr float kSaveInterval = 2.0f;

  // ---- engine entry points ----
  void OnStart() override;  // hides the first child (the overlay)
  Cell() { RunEvery(kSaveInterval); }
  void OnInterval() override;  // periodic save
  void OnPause(bool paused) override;
  void OnQuit() override;
  void OnDestroyed() override;  // a scene reload keeps what was played too

 private:
  struct Watching {
    engine::Ref<engine::Component> owner;  // a destroyed watcher is not told
    CellWatcher* watcher;
    uint32_t stamp;
  };
  std::vector<Watching> m_Watchers;
  bool m_SavesLocked = false;
  bool m_Loaded = false;  // LoadData has run: the record is the stored one (or the level's, if none)
  void SaveLoadedRecord();
  // what the last save stored, so an unchanged record is not made into text again, and need not
  // reach the store while the store says the key still holds it
  CellDataFile m_Saved;
  std::string m_SavedText;
  engine::PrefSlot m_Slot;     // the key of m_SlotIndex
  int32_t m_SlotIndex = -1;
  bool m_SavedValid = false;
  bool m_TextWritten = false;  // m_SavedText went through m_Slot
};
