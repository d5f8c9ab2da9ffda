/*
 * Keeps the HUD's labels, buttons and dialogs in step with the game. OnCreate subscribes to the
 * world's shared signals, and their handlers call the update methods here; OnDestroyed takes the
 * subscriptions back. A start routine waits for the game state before filling in the first values.
 * Price buttons are gated again when the coin text changes, using the wallet's balance. Dialogs
 * share one backdrop, whose open count and single fade settle what happens when one opens while
 * another closes.
 */
#include "ui/UIManager.h"

#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "economy/Home.h"
#include "economy/TrainIndicator.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "units/Hero.h"


namespace {

// Without a wallet the balance reads 0, so a button with a price of 0 or more stays locked.
int32_t Coins() { return CollectionManager::instance ? CollectionManager::instance->Coins() : 0; }
int32_t Gems() { return CollectionManager::instance ? CollectionManager::instance->Gems() : 0; }

// A template, so it takes whatever reference type the owner holds its button in; an empty one is
// skipped. The comparison is strict: a price of 50 needs 51 coins.
template <class ButtonRef>
void Gate(const ButtonRef& button, int32_t price) {
  if (button) button->interactable = UIManager::CanAfford(price, Coins());
}

// Reads the object's own active flag, not its parents', and counts a null object as hidden.
bool Shown(const engine::GameObject* o) { return o && o->activeSelf(); }

}  // namespace

// The HUD follows the game through its signals from the moment it exists. Only the HUD the world
// publishes answers: while a reload builds the next scene's HUD, the old one is no longer asked.
void UIManager::OnCreate() {
  world().registry().Register(this);
  GameSignals& s = world().registry().Shared<GameSignals>();
  const engine::Ref<UIManager> self(this);
  auto current = [self]() -> UIManager* {
    UIManager* h = self.get();
    return h && h->world().Get<UIManager>() == h ? h : nullptr;
  };
  // Pairs each Add with a stored Remove. Subscribe through this helper, or OnDestroyed will not
  // know about the handler and it will stay in the signal's list.
  auto listen = [this](auto& signal, auto handler) {
    const int id = signal.Add(std::move(handler));
    m_Unsubscribe.push_back([&signal, id] { signal.Remove(id); });
  };
  listen(s.CoinsChanged, [current](int32_t v) {
    if (UIManager* h = current()) h->SetCoinText(std::to_string(v));
  });
  listen(s.GemsChanged, [current](int32_t v) {
    if (UIManager* h = current()) h->SetGemsText(std::to_string(v));
  });
  listen(s.KnightCostChanged, [current] {
    if (UIManager* h = current()) h->UpdateZereriCost();
  });
  listen(s.KnightCountChanged, [current] {
    if (UIManager* h = current()) h->UpdateZereriCount();
  });
  listen(s.HomeChanged, [current] {
    if (UIManager* h = current()) h->SetHomeTools();
  });
  // The panel is kept as a Ref, so the loops over the list can test an entry and pass over one
  // whose panel is gone.
  listen(s.MillPanelOpened, [current](TrainIndicator* panel) {
    if (UIManager* h = current()) h->TrainIndicators.emplace_back(panel);
  });
  listen(s.AutomateAsked, [current](std::function<void()> action) {
    if (UIManager* h = current()) h->ShowAutomateDialog(std::move(action));
  });
  // The sender passes an empty slot by reference and this handler fills it with a function that
  // opens the panel. That function may be kept for later, so it holds its own Ref and does nothing
  // once the HUD is gone.
  listen(s.WinPanelOpener, [current](std::function<void()>& open) {
    if (UIManager* h = current())
      open = [hud = engine::Ref<UIManager>(h)] {
        if (hud) hud->OpenWinPanel();
      };
  });
}

// The signals belong to the world, which outlives its HUDs.
void UIManager::OnDestroyed() {
  world().registry().Release(this);
  for (const auto& unsubscribe : m_Unsubscribe) unsubscribe();
  m_Unsubscribe.clear();
}

void UIManager::OnStart() { StartRoutine(StartRoutine_()); }

// Anything other than NONE ends the wait. Only then are the prices and limits read from the
// GameManager.
engine::Routine UIManager::StartRoutine_() {
  // A won level loads straight into WIN; the win panel shows once its chest has paid.
  co_await engine::WaitUntil([] { return GameManager::instance && GameManager::instance->GameState != GAME_STATE::NONE; });
  SetStartVal();
  HideDialogs();
  if (GameManager::instance->GameState == GAME_STATE::WIN &&
      GameManager::instance->LevelWon() == GameManager::kWonChestPaid)
    OpenWinPanel();
}

void UIManager::SetStartVal() {
  UpdateZereriCount();
  UpdateZereriCost();
  // The labels above are filled in even when the scene has no buy button.
  if (!ZereriBuyBTN) return;
  if (GameManager::instance) Gate(ZereriBuyBTN, GameManager::instance->CurrentZereriCost);
  // The flag makes SetStartVal repeatable: a second listener would ask for two knights on one
  // press.
  if (!m_BuyWired) {
    m_BuyWired = true;
    ZereriBuyBTN->AddListener([] {
      if (GridHelper::instance) GridHelper::instance->PlaceObjectInAvilableCell();
    });
  }
}

void UIManager::UpdateZereriCount() {
  if (!ZereriOnGroundTXT) return;
  int count = 0;
  for (Hero* h : world().FindObjectsOfType<Hero>())
    if (!h->destroyed() && !h->gameObject().destroyed()) ++count;  // a knight going this frame is gone
  // Without a manager the limit shows as 0, but the board is not reported as full, because that
  // test needs the manager too.
  int max = GameManager::instance ? GameManager::instance->MaxZereriGround : 0;
  ZereriOnGroundTXT->text = std::to_string(count) + " / " + std::to_string(max);
  // At the limit a purchase is refused: the button says why instead of showing a price.
  const bool full = GameManager::instance && count >= max;
  if (ZereriBuyCaption) ZereriBuyCaption->text = full ? "BOARD FULL" : "BUY KNIGHT";
  // The row should be active exactly when the board is not full, so equal flags mean it is in the
  // wrong state; SetActive is skipped when nothing has to change.
  if (ZereriPriceRow && ZereriPriceRow->activeSelf() == full) ZereriPriceRow->SetActive(!full);
}

void UIManager::UpdateZereriCost() {
  if (ZereriCostTXT && GameManager::instance) ZereriCostTXT->text = std::to_string(GameManager::instance->CurrentZereriCost);
}

void UIManager::SetHomeTools() {
  // The search result replaces the old reference even if it is empty, and RefreshPriceButtons then
  // leaves the home button out.
  m_Home = world().FindObjectOfType<Home>();
  if (m_Home && GameManager::instance) Gate(m_Home->UpdateBTN, GameManager::instance->UpdateHomeCost);
}

// The text is for display only. The gates ask the wallet for its balance, so the wallet must
// already hold the new amount when this is called.
void UIManager::SetCoinText(const std::string& txt) {
  for (engine::Text* t : CoinTexts)
    if (t) t->text = txt;
  RefreshPriceButtons();
}

void UIManager::RefreshPriceButtons() {
  if (GameManager::instance) {
    Gate(ZereriBuyBTN, GameManager::instance->CurrentZereriCost);
    // Before the home is known there is no home button to refresh; the others still are.
    if (m_Home) Gate(m_Home->UpdateBTN, GameManager::instance->UpdateHomeCost);
  }
  for (const engine::Ref<TrainIndicator>& panel : TrainIndicators)
    if (panel) Gate(panel->UpdateCoinBTN, panel->UpdateCoinCost);
}

void UIManager::SetGemsText(const std::string& txt) {
  for (engine::Text* t : GemsTexts)
    if (t) t->text = txt;
}

void UIManager::OpenWinPanel() {
  if (MainPanel) MainPanel->SetActive(false);
  if (WinPanel) WinPanel->SetActive(true);
}

void UIManager::ResetAll() {
  if (GridHelper::instance) GridHelper::instance->ResetLevel();
}

void UIManager::ReloadScene() {
  if (GridHelper::instance) GridHelper::instance->PutBackHeldKnight();  // as quit and pause do
  world().ReloadScene();
}

void UIManager::ShowAutomateDialog(std::function<void()> i_AutoBTNAction) {
  ActiveDialog();
  if (AutomateDialog) AutomateDialog->SetActive(true);
  if (!AutomateBTN) return;
  int32_t gems = Gems();
  // The same as gems >= kAutomatePrice: 4 gems lock the button, 5 unlock it.
  AutomateBTN->interactable = gems > kAutomatePrice - 1;
  if (gems < kAutomatePrice) return;
  // Each opening brings its own action. Without clearing the old listeners, one press would also
  // run the actions of earlier openings and charge for each of them.
  AutomateBTN->RemoveAllListeners();
  engine::Ref<UIManager> self(this);
  AutomateBTN->AddListener([self, action = std::move(i_AutoBTNAction)] {
    if (self) self->OnClickAutomateBTN(action);
  });
}

// The action runs before the payment, and the balance is read after it, so gems the action itself
// changes are counted. From 12 gems, 7 remain.
void UIManager::OnClickAutomateBTN(std::function<void()> i_Action) {
  if (i_Action) i_Action();
  if (CollectionManager::instance) CollectionManager::instance->SetGems(Gems() - kAutomatePrice);
  HideDialogs();
}

void UIManager::ShowSettingDialog() {
  ActiveDialog();
  if (SettingDialog) SettingDialog->SetActive(true);
}

void UIManager::ShowResetConfirm() {
  // Hides just this dialog instead of calling HideDialogs, which would start fading out the
  // backdrop that the question needs next.
  HideDialog(SettingDialog);
  ActiveDialog();
  if (ResetDialog) ResetDialog->SetActive(true);
}

void UIManager::HideDialogs() {
  DisableDailog();
  HideDialog(AutomateDialog);
  HideDialog(SettingDialog);
  HideDialog(ResetDialog);
}

void UIManager::ShowDialog(engine::GameObject* i_Dialog) {
  if (i_Dialog) i_Dialog->SetActive(true);
}

void UIManager::HideDialog(engine::GameObject* i_Dialog) {
  if (i_Dialog && i_Dialog->activeInHierarchy()) i_Dialog->SetActive(false);
}

void UIManager::ActiveDialog() {
  if (!DialogsPanel) return;
  // Must go up with every opening: a fade-out compares this count to learn whether a dialog has
  // opened since it began.
  ++m_BackdropOpenCount;
  DialogsPanel->SetActive(true);
  // DisableDailog switches the backdrop's button off, so it has to be switched on again here to
  // swallow presses behind the dialog.
  if (auto* blocker = DialogsPanel->GetComponent<engine::Button>()) blocker->interactable = true;
  auto* image = DialogsPanel->GetComponent<engine::Image>();
  if (!image) return;
  // A fade-out still running would fight this fade-in for the alpha; this one takes over.
  m_BackdropFade.Kill();
  m_BackdropFade = engine::tween::Fade(*image, 1.0f, kFadeSeconds);
}

void UIManager::DisableDailog() {
  if (!DialogsPanel) return;
  auto* image = DialogsPanel->GetComponent<engine::Image>();
  if (!image) {
    // With no image there is nothing to fade, so the backdrop goes off at once.
    DialogsPanel->SetActive(false);
    return;
  }
  m_BackdropFade.Kill();
  // The backdrop only fades from here: it stops swallowing presses at once, so the board and the
  // HUD answer right after a dialog closes.
  if (auto* blocker = DialogsPanel->GetComponent<engine::Button>()) blocker->interactable = false;
  // If the count is 3 at closing and a dialog opens during the fade, it becomes 4, and the
  // callback holding 3 leaves the backdrop on.
  uint64_t opened = m_BackdropOpenCount;
  engine::Ref<UIManager> self(this);
  m_BackdropFade = engine::tween::Fade(*image, 0.0f, kFadeSeconds).OnComplete([self, opened] {
    // A dialog opened while this fade ran owns the backdrop now: leave it on.
    if (self && self->DialogsPanel && self->m_BackdropOpenCount == opened) self->DialogsPanel->SetActive(false);
  });
}

// Reads back what the widgets show, not what the wallet or the manager hold, so a label that was
// not updated appears here as it is. Missing widgets leave the defaults of HudState.
HudState UIManager::Report() const {
  HudState s;
  if (!CoinTexts.empty() && CoinTexts.front()) s.coins = CoinTexts.front()->text;
  if (!GemsTexts.empty() && GemsTexts.front()) s.gems = GemsTexts.front()->text;
  if (ZereriOnGroundTXT) s.knightCount = ZereriOnGroundTXT->text;
  if (ZereriCostTXT) s.knightCost = ZereriCostTXT->text;
  s.buyInteractable = ZereriBuyBTN && ZereriBuyBTN->interactable;
  s.homeUpgradeInteractable = m_Home && m_Home->UpdateBTN && m_Home->UpdateBTN->interactable;
  // A panel that is gone adds no entry, so the ones after it move up and an index here can differ
  // from the one in TrainIndicators.
  for (const engine::Ref<TrainIndicator>& panel : TrainIndicators)
    if (panel) s.millUpgradeInteractable.push_back(panel->UpdateCoinBTN && panel->UpdateCoinBTN->interactable);
  // Needs both halves of the swap in OpenWinPanel: with the main panel still on, the answer stays
  // "main".
  s.panel = Shown(WinPanel) && !Shown(MainPanel) ? "win" : "main";
  // One name is reported; if several dialogs are active, the order of these tests decides.
  if (Shown(AutomateDialog)) s.dialog = "automate";
  else if (Shown(SettingDialog)) s.dialog = "settings";
  else if (Shown(ResetDialog)) s.dialog = "reset";
  return s;
}
