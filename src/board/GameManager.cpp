#include "board/GameManager.h"

#include <limits>

#include "board/GameSignals.h"
#include "board/Wallet.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "services/EventAnalytics.h"


int32_t GameManager::DoublePrice(int32_t price) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  if (price > kMax / 2) return kMax;
  if (price < kMin / 2) return kMin;
  return price * 2;
}

// The new price is in force (and stored) before the balance changes, so the HUD refresh that the
// payment triggers already judges the buy button by the next price.
void GameManager::BuyZereri() {
  const int32_t price = CurrentZereriCost;
  CurrentZereriCost = DoublePrice(price);
  world().prefs().SetInt(kKnightCostKey, CurrentZereriCost);
  if (Wallet* wallet = world().Get<Wallet>()) wallet->AddCoins(-static_cast<int64_t>(price));
  world().audio().Play(engine::Sound::Purchase);
  GameSignals& signals = world().registry().Shared<GameSignals>();
  signals.KnightCostChanged.Raise();
  signals.KnightCountChanged.Raise();
}

void GameManager::ChangeCam(bool i_Val) {
  for (engine::GameObject* go : HideObjects)
    if (go) go->SetActive(i_Val);
}

void GameManager::SetUpdateHomeCost(int32_t price) {
  UpdateHomeCost = price;
  world().prefs().SetInt(kHomeCostKey, price);
}

void GameManager::SetLevelWon(int32_t stage) { world().prefs().SetInt(kLevelWonKey, stage); }

int32_t GameManager::LevelWon() { return world().prefs().GetInt(kLevelWonKey, kNotWon); }

void GameManager::ForgetProgress(engine::Prefs& prefs) {
  prefs.DeleteKey(kKnightCostKey);
  prefs.DeleteKey(kHomeCostKey);
  prefs.DeleteKey(kLevelWonKey);
  prefs.DeleteKey(kHomeYieldKey);
  for (const auto& [key, value] : prefs.All())
    if (key.rfind(kMillKeyPrefix, 0) == 0) prefs.DeleteKey(key);
}

// The scene gives the level's prices; what the player has bought since is in the store.
void GameManager::OnCreate() {
  world().registry().Register(this);
  engine::Prefs& prefs = world().prefs();
  CurrentZereriCost = prefs.GetInt(kKnightCostKey, CurrentZereriCost);
  UpdateHomeCost = prefs.GetInt(kHomeCostKey, UpdateHomeCost);
}

void GameManager::OnStart() {
  if (EventAnalytics::instance) EventAnalytics::instance->SendLevelStartEvent(1);
}

void GameManager::OnDestroyed() {
  world().registry().Release(this);
}

