#include "board/Cell.h"

#include <cstring>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace {
// Equal down to the bits of the floats (-0 and 0 are written differently).
bool SameBits(const CellDataFile& a, const CellDataFile& b) {
  return a.GridType == b.GridType && a.GridItem == b.GridItem && a.HeroPower == b.HeroPower &&
         a.EnemyType == b.EnemyType && a.EnemyPower == b.EnemyPower &&
         std::memcmp(&a.Direction, &b.Direction, sizeof a.Direction) == 0 &&
         std::memcmp(&a.EnemyHelth, &b.EnemyHelth, sizeof a.EnemyHelth) == 0;
}
}  // namespace

std::string Cell::KeyFor(int32_t index) { return "Level_1_" + std::to_string(index); }

std::string Cell::Key() const { return KeyFor(Index); }

void Cell::SetTag(CELL_GRID_TYPE value) {
  CellFile.GridType = value;
  ContentChanged();
  SaveCellData();
}

void Cell::SetItem(CELL_ITEM value) {
  CellFile.GridItem = value;
  ContentChanged();
  SaveCellData();
}

void Cell::SetDefalutValue(CELL_GRID_TYPE tag, CELL_ITEM item) {
  CellFile.GridType = tag;
  CellFile.GridItem = item;
  ContentChanged();
}

void Cell::ContentChanged() {
  if (m_Watchers.empty()) return;
  std::vector<Watching> told;
  told.swap(m_Watchers);
  for (Watching& w : told)
    if (w.owner) w.watcher->OnWatchedCellChanged(w.stamp);
  // The buffer is kept: the knights told watch again once they have looked.
  told.clear();
  if (m_Watchers.empty()) m_Watchers.swap(told);
}

void Cell::Watch(engine::Component& owner, CellWatcher& watcher, uint32_t stamp) {
  // A cell that stays as it is while its watchers look again for other reasons gathers old entries:
  // they go before the list grows.
  if (m_Watchers.size() >= 16)
    std::erase_if(m_Watchers, [](const Watching& w) { return !w.owner || !w.watcher->Watches(w.stamp); });
  m_Watchers.push_back({engine::Ref<engine::Component>(&owner), &watcher, stamp});
}

void Cell::SaveCellData() {
  if (m_SavesLocked) return;
  // The text is made again only when the record changed. Most saves (every 2 s, at pause and quit)
  // store what is there already: the store's slot then says so without a look at the key.
  if (!m_SavedValid || !SameBits(m_Saved, CellFile)) {
    m_SavedText = ToJson(CellFile);
    m_Saved = CellFile;
    m_SavedValid = true;
    m_TextWritten = false;
  }
  engine::Prefs& prefs = world().prefs();
  if (m_SlotIndex != Index || !prefs.Bound(m_Slot)) {
    prefs.Bind(m_Slot, Key());
    m_SlotIndex = Index;
    m_TextWritten = false;
  } else if (m_TextWritten && prefs.Holds(m_Slot)) {
    return;
  }
  prefs.SetString(m_Slot, m_SavedText);
  m_TextWritten = true;
}

void Cell::LoadData() {
  m_Loaded = true;
  engine::Prefs& prefs = world().prefs();
  const std::string key = Key();
  // One store query for a present key (the common case at load); the sentinel is no record text.
  static const std::string kAbsent(1, '\0');
  const std::string text = prefs.GetString(key, kAbsent);
  if (text == kAbsent && !prefs.HasKey(key)) return;
  if (auto rec = ParseCellData(text)) {
    CellFile = *rec;
    return;
  }
  // A damaged value must not stop the load: the level's record for this cell takes its place.
  world().log().Warning("Cell record \"" + key + "\" could not be read; the level's record replaces it");
  CellFile = InitialFile;
  SaveCellData();
}

void Cell::OnStart() {
  if (transform().childCount() > 0) transform().child(0)->gameObject().SetActive(false);
}

// Every 2 s of play (the World keeps the count for all cells at once).
void Cell::OnInterval() { SaveLoadedRecord(); }

// Whatever changed since the last periodic save reaches the store before the game goes away.
void Cell::OnPause(bool paused) {
  if (paused) SaveLoadedRecord();
}

void Cell::OnQuit() { SaveLoadedRecord(); }

void Cell::OnDestroyed() { SaveLoadedRecord(); }

// A cell that has not read its stored record yet (the game quits or pauses in the very frame the
// scene was built, before the level load) holds only the level's record: saving it would wipe
// the board the player has built.
void Cell::SaveLoadedRecord() {
  if (m_Loaded) SaveCellData();
}
