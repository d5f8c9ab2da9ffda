/*
 * Runs the home's side of the economy. While the game is in its START state, OnFrame fills a
 * progress value, shows it on the indicator's ring and pays out ArchiveCoins through the
 * collection manager each time the value passes 1. The ring appears only after SetCurrentIndicator
 * has been given one; without it the coins are still earned. A click on the upgrade button doubles
 * both the price and the yield.
 */
#include "economy/Home.h"

#include <algorithm>
#include <string>

#include "board/GameManager.h"
#include "economy/CollectionManager.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "board/GameSignals.h"
#include "units/CircleProgress.h"

int32_t Home::UpgradeCost() const {
  return GameManager::instance ? GameManager::instance->UpdateHomeCost : 0;
}

void Home::SetCurrentIndicator(engine::GameObject* i_Indicator) {
  if (!i_Indicator) return;
  engine::Transform& t = i_Indicator->transform();
  CurrentIndicator = engine::Ref<CircleProgress>(i_Indicator->GetComponentInChildren<CircleProgress>(true));
  // What the indicator lacks (a HUD that carries the upgrade button) stays as the scene set it.
  if (t.childCount() > 1)
    if (auto* txt = t.child(1)->gameObject().GetComponentInChildren<engine::Text>(true)) ArchiveCoinText = txt;
  if (t.childCount() > 0)
    if (auto* b = t.child(0)->gameObject().GetComponent<engine::Button>()) UpdateBTN = b;
  if (UpdateBTN) {
    if (auto* txt = UpdateBTN->gameObject().GetComponentInChildren<engine::Text>(true)) UpdateCoinCostText = txt;
    // The button may outlive the home, so the listener holds a Ref and does nothing once the home
    // is gone.
    engine::Ref<Home> self(this);
    UpdateBTN->AddListener([self] {
      if (self) self->OnClickUpdateHome();
    });
  }
  if (UpdateCoinCostText) UpdateCoinCostText->text = std::to_string(UpgradeCost());
  if (ArchiveCoinText) ArchiveCoinText->text = std::to_string(ArchiveCoins);
  if (CurrentIndicator) {
    CurrentIndicator->SetDefendPower(0);
    CurrentIndicator->SetProgressClockwise(true);
  }
  world().registry().Shared<GameSignals>().HomeChanged.Raise();
  RefreshUpgradeButton();
}

void Home::RefreshUpgradeButton() {
  if (!UpdateBTN || !CollectionManager::instance) return;
  // Strictly less: at a price of 256 the button needs 257 coins.
  UpdateBTN->interactable = UpgradeCost() < CollectionManager::instance->Coins();
}

// The new price is in force before the balance changes, so the refresh that every change of
// the balance triggers already judges the button by the next price.
void Home::OnClickUpdateHome() {
  CollectionManager* wallet = CollectionManager::instance;
  if (!wallet || !GameManager::instance) return;
  const int32_t price = GameManager::instance->UpdateHomeCost;
  if (!(price < wallet->Coins())) {  // the button rule, held here too
    RefreshUpgradeButton();
    return;
  }
  // Doubling in 64 bits keeps the product from overflowing before Saturate sees it. With 300
  // coins, a price of 256 becomes 512, a yield of 8 becomes 16, and 44 coins remain.
  GameManager::instance->SetUpdateHomeCost(CollectionManager::Saturate(int64_t{price} * 2));
  ArchiveCoins = CollectionManager::Saturate(int64_t{ArchiveCoins} * 2);
  world().prefs().SetInt(kYieldKey, ArchiveCoins);
  wallet->AddCoins(-int64_t{price});
  world().audio().Play(engine::Sound::Upgrade);
  if (UpdateCoinCostText) UpdateCoinCostText->text = std::to_string(UpgradeCost());
  if (ArchiveCoinText) ArchiveCoinText->text = std::to_string(ArchiveCoins);
  RefreshUpgradeButton();
}

// The current yield is the fallback when no upgrade has been saved yet.
void Home::OnCreate() { ArchiveCoins = world().prefs().GetInt(kYieldKey, ArchiveCoins); }

void Home::SetHelth(float value) {
  if (!CurrentIndicator || !CurrentIndicator->m_ProgressImage) return;
  CurrentIndicator->ActivateCircleProgress();
  CurrentIndicator->m_ProgressImage->setEnabled(true);
  CurrentIndicator->m_ProgressImage->setFillAmount(std::clamp(value, 0.0f, 1.0f));
}

void Home::GetCoin(int32_t amount) { StartRoutine(_GetCoins(amount)); }

// The amount is the coroutine's own copy, so an upgrade during the count does not change a payout
// already under way.
engine::Routine Home::_GetCoins(int32_t amount) {
  if (!CollectionManager::instance) co_return;
  CollectionManager::Earned("home", amount, 0);
  auto owed = CollectionManager::instance->BeginCounting(amount, 0);
  co_await CollectionManager::CountCoinsRoutine(owed, kSingleStepCap);
}

void Home::OnFrame() {
  if (!GameManager::instance || GameManager::instance->GameState != GAME_STATE::START) return;
  m_Progress += world().deltaTime() * Speed;
  if (m_Progress > 1.0f) {
    // The excess over 1 is dropped, so a frame pays at most once however long it took.
    m_Progress = 0;
    StartRoutine(_GetCoins(ArchiveCoins));
  }
  SetHelth(m_Progress);
}
