#pragma once
// The wallet: coins and gems, stored at once under "m_Coins" / "m_Gems" and pushed to the HUD.
// Also flies reward icons to the HUD counters while it counts the reward in, and drops the
// world pickups (coin piles, gems, the victory chest).
//
// Every amount still being counted (a flight, the home, a mill) is held in the ledger of
// pending rewards; pausing, quitting or leaving the scene credits what is left at once, and the
// counting run then finds nothing left, so no coin is lost or paid twice.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board/Wallet.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/World.h"

class Collect3D;
namespace engine {
class GameObject;
class RectUI;
}  // namespace engine

// What a counting run still has to pay. Shared between the run and the wallet's ledger.
struct PendingReward {
  int32_t coins = 0;
  int32_t gems = 0;
  bool Empty() const { return coins <= 0 && gems <= 0; }
};

class CollectionManager : public engine::Component, public Wallet {
 public:
  static inline engine::Registered<CollectionManager> instance;  // the running world's (world().Get<CollectionManager>())

  static constexpr int32_t kDefaultCoins = 200;
  static constexpr int32_t kDefaultGems = 10;
  static constexpr int kCoinIcons = 15;
  static constexpr int kGemIcons = 2;
  static constexpr int32_t kSingleStepCoins = 50;  // a coin reward of 50+ pays amount-50 at once

  // ---- editor-set ----
  int32_t EnemyDieCounter = 1;
  engine::PrefabRef CoinPrefab;             // one flying coin icon (UI)
  engine::PrefabRef GemPrefab;              // one flying gem icon (UI)
  engine::GameObject* CoinParent = nullptr;  // HUD coin counter icon: icons fly into it
  engine::GameObject* GemParent = nullptr;
  engine::PrefabRef World3DCoinPrefab;       // Collect3D COINS
  engine::PrefabRef World3DGemsPrefab;       // Collect3D GEMS
  engine::PrefabRef World3DChestPrefab;      // Collect3D CHEST

  // ---- balances (every read goes to the store; writes store, then refresh the HUD) ----
  int32_t Coins() const override;
  void SetCoins(int32_t value);
  int32_t Gems() const;
  void SetGems(int32_t value);
  // Read-modify-write that saturates at the int32 limits instead of wrapping.
  void AddCoins(int64_t delta) override;
  void AddGems(int64_t delta);
  static int32_t Saturate(int64_t v);

  // ---- reward flights (each starts a routine owned by this component and returns at once) ----
  void SetCoinsFromHere(glm::vec3 i_WorldPos, int32_t i_Coins);
  void SetGemsFromHere(glm::vec3 i_WorldPos, int32_t i_Gems);
  void SetCoinsFromScreenPoint(glm::vec3 i_ScreenPos, int32_t i_Coins);
  engine::Routine SpawnCoins(glm::vec3 i_ScreenPos, int32_t i_Coins, int i_HardCoin);
  engine::Routine SpawnGems(glm::vec3 i_ScreenPos, int32_t i_Coins, int i_HardCoin);

  // ---- world pickups ----
  engine::GameObject* Set3DCoinHere(glm::vec3 i_Position, int32_t i_Coins,
                                    std::function<void()> i_Action = {}) override;
  void Set3DGemsHere(glm::vec3 i_Position, int32_t i_Gems, std::function<void()> i_Action = {}) override;
  void Set3DChestHere(glm::vec3 i_Position, int32_t i_Coins, int32_t i_Gems) override;
  void SetCollectionValue(engine::GameObject* i_Pickup, int32_t i_Coins, int32_t i_Gems,
                          std::function<void()> i_Action);

  // Puts the coin and gem piles stored by earlier runs back on the board ("Pickup_<id>").
  // Runs by itself once the game state is START; calling it again does nothing.
  void RestorePickups();
  static constexpr const char* kPickupKeyPrefix = "Pickup_";
  static constexpr const char* kPickupCounterKey = "PickupCounter";

  // ---- ledger of rewards still being counted ----
  // A counting run registers its whole amount first and pays it through CountCoin/CountGem.
  std::shared_ptr<PendingReward> BeginCounting(int32_t coins, int32_t gems);
  bool CountCoin(PendingReward& r, int32_t amount = 1);  // false when nothing is left to pay
  bool CountGem(PendingReward& r);
  // Credits what every open run still has to pay, at once; pushHud false while the scene goes.
  void CreditPending(bool pushHud = true);
  int64_t PendingCoins() const;  // not yet counted, summed over the open runs
  int64_t PendingGems() const;

  // Counting rule shared by the flights, the home and the mills: above `cap` the excess is paid
  // in one write, then single units, one per physics step.
  // `lumpAtCap`: an amount equal to the cap still pays a (zero) lump first, as the flights do.
  // Static: it reaches the wallet through `instance` at every step and ends when the wallet goes.
  static engine::Routine CountCoinsRoutine(std::shared_ptr<PendingReward> r, int32_t cap,
                                           bool lumpAtCap = false);
  static engine::Routine CountGemsRoutine(std::shared_ptr<PendingReward> r);

  // ---- earnings by source, for balance tools; the game itself never listens ----
  // Told as a reward is earned, before it is counted in: "eggs", "crystals", "home", "mills", "chest".
  static inline std::function<void(const char* source, int32_t coins, int32_t gems)> EarningsListener;
  static void Earned(const char* source, int32_t coins, int32_t gems) {
    if (EarningsListener) EarningsListener(source, coins, gems);
  }

  // ---- engine entry points ----
  void OnCreate() override;
  void OnStart() override;  // start-up refresh: waits for START, rewrites both balances
  void OnPause(bool paused) override;
  void OnQuit() override;
  void OnDestroyed() override;

 private:
  engine::Routine StartUpRefresh();
  engine::Routine FlyIcons(glm::vec3 i_ScreenPos, int i_Count, bool gems);
  engine::GameObject* MakePickup(const engine::PrefabRef& prefab, glm::vec3 pos);
  void StorePile(Collect3D* pile);
  int32_t NextPileId();  // above the counter and free of stored piles
  void WriteCoins(int32_t value, bool pushHud);
  void WriteGems(int32_t value, bool pushHud);
  void DropFinished();

  int32_t m_Coins = kDefaultCoins;
  int32_t m_Gems = kDefaultGems;
  bool m_PickupsRestored = false;
  std::vector<std::shared_ptr<PendingReward>> m_Pending;
};
