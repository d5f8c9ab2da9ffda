#include "board/GameManager.h"

#include <limits>

#include "economy/CollectionManager.h"
#include "engine/GameObject.h"
#include "services/EventAnalytics.h"
#include "ui/UIManager.h"

GameManager* GameManager::instance = nullptr;

int32_t GameManager::DoublePrice(int32_t price) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  if (price > kMax / 2) return kMax;
  if (price < kMin / 2) return kMin;
  return price * 2;
}

void GameManager::BuyZereri() {
  if (CollectionManager::instance) CollectionManager::instance->AddCoins(-static_cast<int64_t>(CurrentZereriCost));
  CurrentZereriCost = DoublePrice(CurrentZereriCost);
  if (UIManager::instance) {
    UIManager::instance->UpdateZereriCost();
    UIManager::instance->UpdateZereriCount();
  }
}

void GameManager::ChangeCam(bool i_Val) {
  for (engine::GameObject* go : HideObjects)
    if (go) go->SetActive(i_Val);
}

void GameManager::OnCreate() { instance = this; }

void GameManager::OnStart() {
  if (EventAnalytics::instance) EventAnalytics::instance->SendLevelStartEvent(1);
}

void GameManager::OnDestroyed() {
  if (instance == this) instance = nullptr;
}
