/*
 * Runs a mill's production as a loop: a tween fills the bar, its end marks the cycle done, and
 * payment clears the mark before the next cycle starts. Payment goes through OnCollect by hand or
 * through the GetCoins coroutine when automated, and both lead back to StartIndicator. The tween
 * and the two flags m_CycleDone and m_Counting together keep cycles from overlapping. Purchases
 * change the yield, price and automation fields and are stored at once.
 */
#include "economy/TrainIndicator.h"

#include <string>

#include "board/GameManager.h"
#include "economy/CollectionManager.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "board/GameSignals.h"

namespace {
bool Playing() { return GameManager::instance && GameManager::instance->GameState == GAME_STATE::START; }

void Show(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
}  // namespace

float TrainIndicator::Fill() const { return ProgressIMG ? ProgressIMG->fill() : 0.0f; }

void TrainIndicator::ShowProgress(bool on) {
  Show(ProgressPanel, on);
  Show(UpdateCoinBTN, on);
  Show(AutomationBTN, on);
}

std::string TrainIndicator::KeyFor(int millIndex, const char* what) {
  return kKeyPrefix + std::to_string(millIndex) + "_" + what;
}

// The panel's template gives the level's yield and price; what the player bought is in the store.
void TrainIndicator::RestorePurchases() {
  engine::Prefs& prefs = world().prefs();
  // The field's present value is the default, so a mill with nothing stored keeps its template's
  // numbers. MillIndex is part of the key and must be set before this runs.
  CoinsArchive = prefs.GetInt(KeyFor(MillIndex, "Yield"), CoinsArchive);
  UpdateCoinCost = prefs.GetInt(KeyFor(MillIndex, "UpgradeCost"), UpdateCoinCost);
  isAutomation = prefs.GetInt(KeyFor(MillIndex, "Automation"), isAutomation ? 1 : 0) != 0;
}

// Writes the current fields, so callers change them first.
void TrainIndicator::StorePurchases() {
  engine::Prefs& prefs = world().prefs();
  prefs.SetInt(KeyFor(MillIndex, "Yield"), CoinsArchive);
  prefs.SetInt(KeyFor(MillIndex, "UpgradeCost"), UpdateCoinCost);
  prefs.SetInt(KeyFor(MillIndex, "Automation"), isAutomation ? 1 : 0);
}

void TrainIndicator::ShowAutomated() {
  if (!AutomationBTN) return;
  if (auto* img = AutomationBTN->gameObject().GetComponent<engine::Image>()) img->sprite = AutoON;
  AutomationBTN->interactable = false;
}

void TrainIndicator::OnStart() {
  // Must come before the texts and the automation button are set, as they show the restored
  // values.
  RestorePurchases();
  ShowProgress(false);
  Show(ActivatePanel, true);
  Show(CoinsBTN, false);
  if (m_UpdateArchiveCostTXT) m_UpdateArchiveCostTXT->text = std::to_string(UpdateCoinCost);
  if (m_ArchiveCoinTXT) m_ArchiveCoinTXT->text = std::to_string(CoinsArchive);
  engine::Ref<TrainIndicator> self(this);
  if (AutomationBTN) AutomationBTN->AddListener([self] { if (self) self->OnClickAutomation(); });
  if (UpdateCoinBTN) UpdateCoinBTN->AddListener([self] { if (self) self->OnClickUpdateCoinCost(); });
  if (ActivateBTN) ActivateBTN->AddListener([self] { if (self) self->OnClickActivate(); });
  // Restored automation starts no cycle by itself; the first one still waits for OnClickActivate.
  if (isAutomation) ShowAutomated();
  RefreshUpgradeButton();
}

void TrainIndicator::OnClickActivate() {
  if (m_Activated) return;
  m_Activated = true;
  ShowProgress(true);
  Show(ActivatePanel, false);
  StartIndicator();
}

// During a running cycle only the bar drops, until the tween's next value; StartIndicator refuses
// a second cycle.
void TrainIndicator::OnClickArchive() {
  if (ProgressIMG) ProgressIMG->setFillAmount(0);
  StartIndicator();
}

// One cycle at a time, and none while a finished one still waits to be paid.
void TrainIndicator::StartIndicator() {
  if (!Playing()) return;
  // m_Counting covers the time when GetCoins has cleared m_CycleDone but is still paying, with no
  // tween running.
  if (m_Cycle.IsActive() || m_CycleDone || m_Counting) return;
  Show(CoinsBTN, false);
  engine::Ref<TrainIndicator> self(this);
  m_Cycle = engine::tween::Number(world(), 0.0f, 1.0f, ProgressTime, [self](float v) {
    if (self && self->ProgressIMG) self->ProgressIMG->setFillAmount(v);
  });
  m_Cycle.OnComplete([self] {
    if (self) self->CycleEnd();
  });
}

void TrainIndicator::CycleEnd() {
  m_CycleDone = true;
  // If the game is not in START when an automated cycle ends, the yield waits behind the collect
  // button instead.
  if (isAutomation && Playing()) {
    StartRoutine(GetCoins());
    return;
  }
  if (!CoinsBTN) return;
  Show(CoinsBTN, true);
  // This runs at the end of each unautomated cycle, so without the removal the handlers would pile
  // up on the button.
  CoinsBTN->RemoveAllListeners();
  engine::Ref<TrainIndicator> self(this);
  CoinsBTN->AddListener([self] {
    if (self) self->OnCollect();
  });
}

void TrainIndicator::PayWaitingCycle() {
  // Cleared before paying, so a repeated click finds no finished cycle in OnCollect.
  m_CycleDone = false;
  if (!CollectionManager::instance) return;
  world().audio().Play(engine::Sound::CycleCollect);
  glm::vec3 from(0.0f);
  if (CoinsBTN) {
    engine::Transform& t = CoinsBTN->transform();
    from = t.childCount() > 0 ? t.child(0)->position() : t.position();
  }
  CollectionManager::instance->SetCoinsFromScreenPoint(from, CoinsArchive);
  CollectionManager::Earned("mills", CoinsArchive, 0);
}

void TrainIndicator::OnCollect() {
  if (!m_CycleDone) return;  // nothing finished: nothing to pay
  PayWaitingCycle();
  StartIndicator();
}

engine::Routine TrainIndicator::GetCoins() {
  // Without a wallet m_CycleDone stays set, so the yield keeps waiting and StartIndicator begins
  // no new cycle.
  if (!CollectionManager::instance) co_return;
  m_CycleDone = false;
  m_Counting = true;
  world().audio().Play(engine::Sound::CycleCollect);
  CollectionManager::Earned("mills", CoinsArchive, 0);
  auto owed = CollectionManager::instance->BeginCounting(CoinsArchive, 0);
  co_await CollectionManager::CountCoinsRoutine(owed, kSingleStepCap);
  // Must be cleared first, or StartIndicator would refuse the next cycle.
  m_Counting = false;
  StartIndicator();
}

void TrainIndicator::RefreshUpgradeButton() {
  if (!UpdateCoinBTN || !CollectionManager::instance) return;
  UpdateCoinBTN->interactable = UpdateCoinCost < CollectionManager::instance->Coins();
}

// The new price is set before the balance changes, so the HUD's refresh already sees it.
void TrainIndicator::OnClickUpdateCoinCost() {
  CollectionManager* wallet = CollectionManager::instance;
  if (!wallet) return;
  // Kept aside because UpdateCoinCost doubles before the deduction: at yield 8 and price 256, the
  // fields become 16 and 512 while the wallet pays 256.
  const int32_t price = UpdateCoinCost;
  // The balance must exceed the price: 256 coins do not buy an upgrade at 256, 257 do.
  if (!(price < wallet->Coins())) {
    RefreshUpgradeButton();
    return;
  }
  // Doubled in 64 bits, since 1,500,000,000 times 2 would overflow int32_t before Saturate could
  // narrow it.
  CoinsArchive = CollectionManager::Saturate(int64_t{CoinsArchive} * 2);
  UpdateCoinCost = CollectionManager::Saturate(int64_t{UpdateCoinCost} * 2);
  StorePurchases();
  wallet->AddCoins(-int64_t{price});
  world().audio().Play(engine::Sound::Upgrade);
  if (m_UpdateArchiveCostTXT) m_UpdateArchiveCostTXT->text = std::to_string(UpdateCoinCost);
  if (m_ArchiveCoinTXT) m_ArchiveCoinTXT->text = std::to_string(CoinsArchive);
  RefreshUpgradeButton();
}

// Only raises a request; automation is switched on when a receiver calls the callback passed
// along.
void TrainIndicator::OnClickAutomation() {
  engine::Ref<TrainIndicator> self(this);
  world().registry().Shared<GameSignals>().AutomateAsked.Raise([self] {
    if (self) self->SetAutomationEnable();
  });
}

void TrainIndicator::SetAutomationEnable() {
  if (isAutomation) return;
  // A waiting cycle is paid now, because its m_CycleDone would make the StartIndicator below
  // refuse. A cycle still running is left alone, and CycleEnd then finds isAutomation set.
  if (m_CycleDone) PayWaitingCycle();
  isAutomation = true;
  world().audio().Play(engine::Sound::Automation);
  StorePurchases();
  ShowAutomated();
  StartIndicator();
}
