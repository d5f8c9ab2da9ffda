/*
 * Keeps the two balances in the prefs, counts rewards into them and drops the world pickups. A
 * flight registers its amount in m_Pending, flies its icons and then counts the amount in, each
 * step lowering the ledger entry and raising the balance. CreditPending can pay the rest at any
 * point between steps; the run then finds its entry at zero and stops. Piles are stored under
 * numbered keys as they are dropped, and rebuilt from them once the game state has left NONE.
 */
#include "economy/CollectionManager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "board/GameManager.h"
#include "economy/Collect3D.h"
#include "economy/StoredPile.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "board/GameSignals.h"


namespace {
// The saved balances live under these names; under a changed name the old balance would no longer
// be found and the default would be read instead.
constexpr const char* kCoinsKey = "m_Coins";
constexpr const char* kGemsKey = "m_Gems";
const glm::quat kNoRotation{1, 0, 0, 0};
}  // namespace

// Takes the sum in 64 bits, so it is still exact when it is clamped: 2147483000 + 1000 gives
// 2147483647 instead of overflowing.
int32_t CollectionManager::Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// ---- balances ----

int32_t CollectionManager::Coins() const { return world().prefs().GetInt(kCoinsKey, m_Coins); }
// m_Gems is only the fallback for a missing key: the default of 10 until the first write,
// afterwards the last value written.
int32_t CollectionManager::Gems() const { return world().prefs().GetInt(kGemsKey, m_Gems); }

// The store is written before the signal is raised, so a listener that reads Coins() back gets the
// new amount.
void CollectionManager::WriteCoins(int32_t value, bool pushHud) {
  world().prefs().SetInt(kCoinsKey, value);
  m_Coins = value;
  if (pushHud) world().registry().Shared<GameSignals>().CoinsChanged.Raise(value);
}

void CollectionManager::WriteGems(int32_t value, bool pushHud) {
  world().prefs().SetInt(kGemsKey, value);
  m_Gems = value;
  if (pushHud) world().registry().Shared<GameSignals>().GemsChanged.Raise(value);
}

void CollectionManager::SetCoins(int32_t value) { WriteCoins(value, true); }
void CollectionManager::SetGems(int32_t value) { WriteGems(value, true); }
void CollectionManager::AddCoins(int64_t delta) { SetCoins(Saturate(int64_t{Coins()} + delta)); }
void CollectionManager::AddGems(int64_t delta) { SetGems(Saturate(int64_t{Gems()} + delta)); }

// ---- ledger ----

std::shared_ptr<PendingReward> CollectionManager::BeginCounting(int32_t coins, int32_t gems) {
  // Paid-out entries are cleared here, when the next run registers, so a finishing run need not
  // touch the ledger.
  DropFinished();
  auto r = std::make_shared<PendingReward>();
  // A negative amount becomes 0, which makes an empty entry whose run pays nothing.
  r->coins = std::max(coins, 0);
  r->gems = std::max(gems, 0);
  m_Pending.push_back(r);
  return r;
}

bool CollectionManager::CountCoin(PendingReward& r, int32_t amount) {
  if (r.coins <= 0) return false;
  // Never pays more than is owed: with 3 coins left, a request for 10 pays 3. A request for 0 pays
  // nothing but still returns true while coins remain.
  amount = std::clamp(amount, 0, r.coins);
  // The entry is lowered before the balance rises, so a CreditPending triggered by the HUD signal
  // could not pay these coins again.
  r.coins -= amount;
  AddCoins(amount);
  world().audio().Play(engine::Sound::CoinTick);  // the table's gap spaces 50 steps a second into ticks
  return true;
}

bool CollectionManager::CountGem(PendingReward& r) {
  if (r.gems <= 0) return false;
  r.gems -= 1;
  AddGems(1);
  world().audio().Play(engine::Sound::GemTick);
  return true;
}

void CollectionManager::CreditPending(bool pushHud) {
  // Summed in 64 bits, since several open entries together can exceed the int32 range.
  int64_t coins = 0, gems = 0;
  for (auto& r : m_Pending) {
    coins += std::max(r->coins, 0);
    gems += std::max(r->gems, 0);
    // Dropping the entry from the list is not enough: its run holds the same object and would go
    // on paying from it.
    r->coins = 0;
    r->gems = 0;
  }
  m_Pending.clear();
  if (coins > 0) WriteCoins(Saturate(int64_t{Coins()} + coins), pushHud);
  if (gems > 0) WriteGems(Saturate(int64_t{Gems()} + gems), pushHud);
}

int64_t CollectionManager::PendingCoins() const {
  int64_t sum = 0;
  for (auto& r : m_Pending) sum += std::max(r->coins, 0);
  return sum;
}

int64_t CollectionManager::PendingGems() const {
  int64_t sum = 0;
  for (auto& r : m_Pending) sum += std::max(r->gems, 0);
  return sum;
}

void CollectionManager::DropFinished() {
  std::erase_if(m_Pending, [](const std::shared_ptr<PendingReward>& r) { return r->Empty(); });
}

engine::Routine CollectionManager::CountCoinsRoutine(std::shared_ptr<PendingReward> r, int32_t cap,
                                                     bool lumpAtCap) {
  if (!instance) co_return;
  // With a cap of 50, 120 coins pay 70 here and then 50 single coins; 30 coins skip this and pay
  // 30 single ones. With lumpAtCap exactly 50 coins pass a lump of 0, which changes no balance but
  // still plays the tick and refreshes the HUD.
  if (r->coins > cap || (lumpAtCap && r->coins >= cap)) instance->CountCoin(*r, r->coins - cap);
  while (r->coins > 0) {
    // Checked again after every wait, because the wallet may have gone or CreditPending may have
    // emptied the entry in the meantime.
    if (!instance || !instance->CountCoin(*r, 1)) co_return;
    co_await engine::NextPhysicsStep();
  }
}

engine::Routine CollectionManager::CountGemsRoutine(std::shared_ptr<PendingReward> r) {
  // Gems have no lump: 10 gems take 10 physics steps.
  while (r->gems > 0) {
    if (!instance || !instance->CountGem(*r)) co_return;
    co_await engine::NextPhysicsStep();
  }
}

// ---- flights ----

namespace {
// Without a main camera the icons start from the screen's origin instead of the flight failing.
glm::vec3 ToScreen(engine::World& world, glm::vec3 worldPos) {
  engine::Camera* cam = world.mainCamera();
  return cam ? cam->WorldToScreenPoint(worldPos) : glm::vec3(0.0f);
}
}  // namespace

void CollectionManager::SetCoinsFromHere(glm::vec3 i_WorldPos, int32_t i_Coins) {
  StartRoutine(SpawnCoins(ToScreen(world(), i_WorldPos), i_Coins, kCoinIcons));
}

void CollectionManager::SetGemsFromHere(glm::vec3 i_WorldPos, int32_t i_Gems) {
  StartRoutine(SpawnGems(ToScreen(world(), i_WorldPos), i_Gems, kGemIcons));
}

void CollectionManager::SetCoinsFromScreenPoint(glm::vec3 i_ScreenPos, int32_t i_Coins) {
  StartRoutine(SpawnCoins(i_ScreenPos, i_Coins, kCoinIcons));
}

// i_HardCoin is the number of icons, not an amount: SetCoinsFromHere sends 15 whether the reward
// is 10 coins or 1000.
engine::Routine CollectionManager::SpawnCoins(glm::vec3 i_ScreenPos, int32_t i_Coins, int i_HardCoin) {
  // The reward is owed from the moment it starts flying: leaving now still pays it.
  auto owed = BeginCounting(i_Coins, 0);
  co_await FlyIcons(i_ScreenPos, i_HardCoin, false);
  co_await CountCoinsRoutine(owed, kSingleStepCoins, true);
  co_await engine::WaitSeconds(0.7f);
  co_await engine::NextFrame();
}

// i_Coins is the gem amount here, and i_HardCoin again the icon count.
engine::Routine CollectionManager::SpawnGems(glm::vec3 i_ScreenPos, int32_t i_Coins, int i_HardCoin) {
  auto owed = BeginCounting(0, i_Coins);
  co_await FlyIcons(i_ScreenPos, i_HardCoin, true);
  co_await CountGemsRoutine(owed);
  co_await engine::WaitSeconds(0.7f);
  co_await engine::NextFrame();
}

// Icons burst out around the start point, then fly one after another into the counter.
engine::Routine CollectionManager::FlyIcons(glm::vec3 i_ScreenPos, int i_Count, bool gems) {
  const engine::PrefabRef& prefab = gems ? GemPrefab : CoinPrefab;
  // Held by Ref, because the HUD counter can be destroyed while this routine waits.
  engine::Ref<engine::GameObject> target(gems ? GemParent : CoinParent);
  std::vector<engine::Ref<engine::GameObject>> icons;
  for (int i = 0; i < i_Count; ++i) {
    if (!prefab || !target) break;
    engine::GameObject* icon =
        world().Instantiate(prefab, i_ScreenPos, kNoRotation, &target->transform());
    if (!icon) continue;
    icons.emplace_back(icon);
    // a point drawn uniformly inside a circle of 15 px
    const float r = 15.0f * std::sqrt(world().random().Value());
    // The square root above keeps the points even by area: half of them land beyond 15 × √0.5 ≈
    // 10.6 px, where a plain factor would crowd the centre.
    const float a = world().random().Range(0.0f, 6.2831853f);
    engine::tween::Move(icon->transform(),
                        {i_ScreenPos.x + r * std::cos(a), i_ScreenPos.y + r * std::sin(a), 0.0f}, 0.3f);
  }
  co_await engine::WaitSeconds(0.5f);
  glm::vec2 size{40, 40};
  if (target)
    if (auto* rect = target->GetComponent<engine::RectUI>()) size = rect->size;
  for (auto& icon : icons) {
    if (icon) {
      // The completion callback takes the world and a Ref to the icon rather than this component,
      // so it depends on neither the wallet nor the icon still being there.
      engine::World* w = &world();
      engine::Ref<engine::GameObject> ref = icon;
      engine::tween::MoveLocal(icon->transform(), glm::vec3(0.0f), 1.0f).OnComplete([w, ref] {
        if (ref) w->Destroy(ref.get());
      });
      if (auto* rect = icon->GetComponent<engine::RectUI>()) engine::tween::Size(*rect, size, 1.0f);
    }
    co_await engine::WaitSeconds(0.02f);
  }
  // With no icons to show the timing stays the same.
  if (icons.empty())
    for (int i = 0; i < i_Count; ++i) co_await engine::WaitSeconds(0.02f);
  // Counting starts before the icons land. For 15 icons the waits add up to 0.5 + 15 × 0.02 + 0.3
  // = 1.1 s, while the first icon needs 0.5 + 1.0 = 1.5 s.
  co_await engine::WaitSeconds(0.3f);
}

// ---- world pickups ----

engine::GameObject* CollectionManager::MakePickup(const engine::PrefabRef& prefab, glm::vec3 pos) {
  if (!prefab) {
    world().log().Log("CollectionManager: no pickup template");
    return nullptr;
  }
  return world().Instantiate(prefab, pos, kNoRotation, &transform());
}

// Finds an id without reserving it; StorePile must write the counter and the key before the next
// call. With the counter at 7 and "Pickup_8" taken, the result is 9.
int32_t CollectionManager::NextPileId() {
  auto& prefs = world().prefs();
  const auto key = [](int64_t id) { return kPickupKeyPrefix + std::to_string(id); };
  // Held in 64 bits so that adding 1 to a counter at INT32_MAX does not overflow.
  int64_t counter = prefs.GetInt(kPickupCounterKey, 0);
  // Reading twice with different defaults tells a stored 0 from an unreadable value: a real 0
  // comes back both times, an unreadable one as 0 and then as -1.
  if (prefs.HasKey(kPickupCounterKey) && (counter < 0 || prefs.GetInt(kPickupCounterKey, -1) != counter)) {
    // A counter of another kind reads as the default; a negative one would give ids that are
    // never stored. Either way the piles on the board keep their keys: the search below skips them.
    world().log().Log("CollectionManager: the pile counter is unreadable; counting on from the stored piles");
    counter = 0;
  }
  // Never an id whose key is taken: that would overwrite a pile stored by an earlier run.
  int64_t id = counter + 1;
  while (id <= INT32_MAX && prefs.HasKey(key(id))) ++id;
  if (id > INT32_MAX) {
    world().log().Log("CollectionManager: the pile counter is at its limit; reusing a free id");
    for (id = 1; id <= INT32_MAX && prefs.HasKey(key(id)); ++id) {
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(id, INT32_MAX));
}

void CollectionManager::StorePile(Collect3D* pile) {
  if (!pile) return;
  const int32_t id = NextPileId();
  world().prefs().SetInt(kPickupCounterKey, id);
  // Store() returns without writing while the id is 0, so the id has to be set first.
  pile->StoreId = id;
  pile->Store();
}

engine::GameObject* CollectionManager::Set3DCoinHere(glm::vec3 i_Position, int32_t i_Coins,
                                                     std::function<void()> i_Action) {
  engine::GameObject* pickup = MakePickup(World3DCoinPrefab, i_Position);
  if (!pickup) return nullptr;
  // The amounts must be in place before StorePile, which writes them into the record. The action
  // is not part of that record, so a pile restored in a later run comes back without it.
  SetCollectionValue(pickup, i_Coins, 0, std::move(i_Action));
  StorePile(pickup->GetComponentInChildren<Collect3D>(true));
  return pickup;
}

void CollectionManager::Set3DGemsHere(glm::vec3 i_Position, int32_t i_Gems, std::function<void()> i_Action) {
  engine::GameObject* pickup = MakePickup(World3DGemsPrefab, i_Position);
  if (!pickup) return;
  SetCollectionValue(pickup, 0, i_Gems, std::move(i_Action));
  StorePile(pickup->GetComponentInChildren<Collect3D>(true));
}

void CollectionManager::Set3DChestHere(glm::vec3 i_Position, int32_t i_Coins, int32_t i_Gems) {
  engine::GameObject* chest = MakePickup(World3DChestPrefab, i_Position);
  if (!chest) return;
  Collect3D* c = chest->GetComponentInChildren<Collect3D>(true);
  if (!c) return;
  c->Armed = false;  // taps are ignored until the contents are attached
  c->StartRoutine(c->ChestCollectAnimation());
  engine::Ref<Collect3D> ref(c);
  engine::Ref<CollectionManager> self(this);
  // The win panel of this scene's HUD: the panel's delayed call outlives a reload or reset, and must
  // not open the next scene's panel over a fresh game.
  std::function<void()> openWinPanel;
  // The listener fills in openWinPanel through this call. If nobody listens it stays empty, and
  // the chest's action does nothing.
  world().registry().Shared<GameSignals>().WinPanelOpener.Raise(openWinPanel);
  engine::Delay(world(), 0.5f, [ref, self, openWinPanel, i_Coins, i_Gems] {
    if (!ref || !self) return;
    // This call is also what arms the chest, through the last line of SetCollectionValue.
    self->SetCollectionValue(&ref->gameObject(), i_Coins, i_Gems, [openWinPanel] {
      if (openWinPanel) openWinPanel();
    });
  });
}

void CollectionManager::SetCollectionValue(engine::GameObject* i_Pickup, int32_t i_Coins, int32_t i_Gems,
                                           std::function<void()> i_Action) {
  if (!i_Pickup) return;
  Collect3D* c = i_Pickup->GetComponentInChildren<Collect3D>(true);
  if (!c) return;
  // With both amounts 0 the pickup is worth 50 coins per EnemyDieCounter: 50 at the default of 1,
  // 150 at 3. In other cases an amount of 0 leaves that field as the prefab set it.
  if (i_Coins == 0 && i_Gems == 0) c->TotalCoins = Saturate(int64_t{EnemyDieCounter} * 50);
  if (i_Coins != 0) c->TotalCoins = i_Coins;
  if (i_Gems != 0) c->TotalGems = i_Gems;
  if (i_Action) c->OnCollectCoins = std::move(i_Action);
  c->Armed = true;
}

void CollectionManager::RestorePickups() {
  if (m_PickupsRestored) return;
  m_PickupsRestored = true;
  auto& prefs = world().prefs();
  // Piles dropped in this run before the restore already have keys in the store; without this list
  // they would appear on the board twice.
  std::vector<int32_t> live;
  for (Collect3D* c : world().FindObjectsOfType<Collect3D>(true))
    if (c->StoreId > 0) live.push_back(c->StoreId);
  const std::string prefix = kPickupKeyPrefix;
  int32_t maxId = prefs.GetInt(kPickupCounterKey, 0);
  for (auto& [key, value] : prefs.All()) {
    // The prefix ends in an underscore, so the counter's own key, "PickupCounter", does not match
    // it.
    if (key.rfind(prefix, 0) != 0 || !std::holds_alternative<std::string>(value)) continue;
    // Only keys the game writes: "Pickup_" and a decimal id above 0, nothing after it.
    const std::string_view digits = std::string_view(key).substr(prefix.size());
    int32_t id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // "Pickup_12" passes. "Pickup_12a" stops before its end, "Pickup_-3" gives an id below 1, and
    // "Pickup_99999999999" sets the out-of-range error.
    if (ec != std::errc() || end != digits.data() + digits.size() || id <= 0) continue;
    if (std::find(live.begin(), live.end(), id) != live.end()) continue;
    std::string why;
    const std::optional<StoredPile> stored = ParseStoredPile(std::get<std::string>(value), why);
    if (!stored) {
      world().log().Log("CollectionManager: unreadable pile under " + key + " (" + why + "), removed");
      prefs.DeleteKey(key);
      continue;
    }
    if (stored->clamped)
      world().log().Log("CollectionManager: the pile under " + key + " holds more than 32 bits; held at the limit");
    const bool gems = stored->kind == GEMS;
    engine::GameObject* pile = MakePickup(gems ? World3DGemsPrefab : World3DCoinPrefab, stored->position);
    Collect3D* c = pile ? pile->GetComponentInChildren<Collect3D>(true) : nullptr;
    // The record stays in the store when no object could be made for it, so a later run can still
    // restore the pile.
    if (!c) continue;
    c->TotalCoins = stored->coins;
    c->TotalGems = stored->gems;
    // The pile keeps its old id, so collecting it removes the very key it was read from.
    c->StoreId = id;
    maxId = std::max(maxId, id);
  }
  // The counter only moves up: at 3, with pile 8 restored, it becomes 8 and the search for the
  // next id starts at 9.
  if (maxId > prefs.GetInt(kPickupCounterKey, 0)) prefs.SetInt(kPickupCounterKey, maxId);
}

// ---- lifecycle ----

void CollectionManager::OnCreate() {
  world().registry().Register(this);
  world().registry().RegisterAs<Wallet>(this, this);
}

void CollectionManager::OnStart() { StartRoutine(StartUpRefresh()); }

engine::Routine CollectionManager::StartUpRefresh() {
  // START, or WIN for a level that loads won.
  co_await engine::WaitUntil(
      [] { return GameManager::instance && GameManager::instance->GameState != GAME_STATE::NONE; });
  // Writing each balance back to itself is not idle: on a first run it stores the defaults, 200
  // coins and 10 gems, and it raises the signals that give the HUD its first values.
  SetCoins(Coins());
  SetGems(Gems());
  RestorePickups();
}

void CollectionManager::OnPause(bool paused) {
  // Only going into the pause credits. Runs that continue after it find their entries at zero and
  // end.
  if (paused) CreditPending(true);
}

void CollectionManager::OnQuit() { CreditPending(true); }

void CollectionManager::OnDestroyed() {
  CreditPending(false);  // the scene is going: the HUD may already be gone
  // Released after the credit, under both types it was registered as in OnCreate; a type left out
  // would leave the registry pointing at a destroyed wallet.
  world().registry().Release(this);
  world().registry().ReleaseAs<Wallet>(this);
}

