/*
 * Drives a real HUD through a stepped world and checks what the player would see: counters, price
 * buttons, dialogs, the fading backdrop and the win panel. Most tests call `Build` to launch a
 * scene, then `Start` to put the game manager in START, then change the wallet or click buttons
 * and read the result from the widgets or from `Report`. The fixture's pointers are filled in by
 * the scene builder, so a reload replaces them. The last test registers its own scene instead,
 * because it counts how often that scene is built.
 */
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "economy/EconomyPrefabs.h"
#include "economy/Home.h"
#include "economy/TrainIndicator.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "ui/UiPrefabs.h"
#include "units/Hero.h"

namespace {

using uitest::UiWorld;

// The HUD with the real game manager and wallet; the home and a mill panel when asked.
class HudTest : public UiWorld {
 protected:
  // Assigned inside the scene builder, so these are usable only after `Build`; `home` and `mill`
  // stay null unless the test asks for them, and `HomeOn` and `MillOn` dereference them unchecked.
  HudRefs hud;
  GameManager* gm = nullptr;
  CollectionManager* wallet = nullptr;
  UIManager* ui = nullptr;
  Home* home = nullptr;
  TrainIndicator* mill = nullptr;

  void Build(int coins, int gems, bool withHome = false, bool withMill = false) {
    // The balances go into the prefs before the launch because the wallet built during it starts
    // from them.
    world.prefs().SetInt("m_Coins", coins);
    world.prefs().SetInt("m_Gems", gems);
    // The two flags are captured by value: a scene reload runs this builder again, long after
    // `Build` has returned and its parameters are gone.
    Launch([&, withHome, withMill](engine::World& w) {
      gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
      gm->MaxZereriGround = 12;
      gm->CurrentZereriCost = 100;
      gm->UpdateHomeCost = 200;
      hud = BuildHud(w, withHome);
      ui = hud.manager;
      wallet = BuildCollectionManager(w, hud.coinIcon, hud.gemIcon);
      if (withHome) {
        home = w.CreateObject("Home")->AddComponent<Home>();
        home->UpdateBTN = hud.homeUpgradeButton;
      }
      if (withMill) {
        // 256 is the mill's upgrade price, the third price in the gating table below.
        mill = w.Instantiate(MakeMillPanelPrefab(0, {}, 8, 256), hud.millPanels)->GetComponent<TrainIndicator>();
        ui->TrainIndicators.emplace_back(mill);
      }
    });
  }
  // Kept apart from `Build` so that a test can look at the HUD before START, or add knights that
  // the first count must include. The two frames give the HUD time to notice the new state.
  void Start() {
    gm->GameState = GAME_STATE::START;
    Frames(2);
  }
  // The fade is read from the alpha of the image on the dialogs panel itself, so switching that
  // panel off hides the backdrop and the dialogs together.
  engine::Image* Backdrop() const { return ui->DialogsPanel->GetComponent<engine::Image>(); }
  bool BuyOn() const { return ui->ZereriBuyBTN->interactable; }
  bool HomeOn() const { return home->UpdateBTN->interactable; }
  bool MillOn() const { return mill->UpdateCoinBTN->interactable; }
};

TEST_F(HudTest, WaitsForStartThenShowsTheStartValuesAndWiresTheBuyButton) {
  Build(150, 7);
  Frames(10);
  EXPECT_EQ(ui->ZereriCostTXT->text, "0");  // not START yet: what the scene was built with
  EXPECT_EQ(ui->ZereriBuyBTN->listenerCount(), 0);
  Start();
  HudState s = ui->Report();
  EXPECT_EQ(s.coins, "150");
  EXPECT_EQ(s.gems, "7");
  EXPECT_EQ(s.knightCount, "0 / 12");
  EXPECT_EQ(s.knightCost, "100");
  EXPECT_TRUE(s.buyInteractable);
  EXPECT_EQ(s.panel, "main");
  EXPECT_EQ(s.dialog, "none");
  for (engine::Text* t : ui->CoinTexts) EXPECT_EQ(t->text, "150");  // the win panel's counter too
  EXPECT_EQ(ui->ZereriBuyBTN->listenerCount(), 1);
  ui->SetStartVal();  // a second call adds no second purchase
  EXPECT_EQ(ui->ZereriBuyBTN->listenerCount(), 1);
  Run(0.8);
  EXPECT_FALSE(ui->DialogsPanel->activeSelf());
  EXPECT_FLOAT_EQ(Backdrop()->color.a, 0.0f);
}

TEST_F(HudTest, EveryCoinChangeGatesEachPriceButtonOnPriceStrictlyBelowBalance) {
  Build(0, 10, true, true);
  Start();
  ui->SetHomeTools();
  ASSERT_EQ(ui->m_Home.get(), home);
  struct Row {
    int coins;
    bool buy, home, mill;  // prices 100, 200, 256
  };
  // The rows sit on each price and one coin above it: 100 coins leave the buy button off because
  // 100 < 100 is false, and 101 turn it on. The negative balance must switch everything off.
  const Row rows[] = {{99, false, false, false},  {100, false, false, false}, {101, true, false, false},
                      {200, true, false, false},  {201, true, true, false},   {256, true, true, false},
                      {257, true, true, true},    {-5, false, false, false}};
  for (const Row& r : rows) {
    // No frame is stepped before the checks, so the texts and buttons have to follow within the
    // `SetCoins` call.
    wallet->SetCoins(r.coins);
    EXPECT_EQ(ui->CoinTexts.front()->text, std::to_string(r.coins));
    EXPECT_EQ(BuyOn(), r.buy) << r.coins;
    EXPECT_EQ(HomeOn(), r.home) << r.coins;
    EXPECT_EQ(MillOn(), r.mill) << r.coins;
  }
  // 256 pays for more than 100 and 200 but only equals the mill's price, so the report must show
  // two buttons on and the mill's off.
  wallet->SetCoins(256);
  HudState s = ui->Report();
  EXPECT_TRUE(s.buyInteractable);
  EXPECT_TRUE(s.homeUpgradeInteractable);
  EXPECT_EQ(s.millUpgradeInteractable, std::vector<bool>{false});

  // A gem change touches no price button.
  wallet->SetCoins(1000);
  // Switched off by hand although 1000 coins exceed the price: any price check run by the gem
  // change would switch it on again and be noticed.
  ui->ZereriBuyBTN->interactable = false;
  wallet->SetGems(3);
  EXPECT_EQ(ui->GemsTexts.front()->text, "3");
  EXPECT_FALSE(BuyOn());
}

TEST_F(HudTest, CoinChangeBeforeTheHomeIsKnownRefreshesTheOtherButtons) {
  Build(0, 10, true, true);
  ASSERT_FALSE(ui->m_Home);
  // Starts off so that a refresh would show, since 1000 coins are well above the home's price of
  // 200.
  home->UpdateBTN->interactable = false;
  wallet->SetCoins(1000);  // before START and before any SetHomeTools
  EXPECT_EQ(ui->CoinTexts.front()->text, "1000");
  EXPECT_TRUE(BuyOn());
  EXPECT_TRUE(MillOn());
  EXPECT_FALSE(HomeOn());  // not known yet, so not touched
  EXPECT_FALSE(ui->Report().homeUpgradeInteractable);
  // Finding the home must also bring its button up to date, without waiting for another coin
  // change.
  ui->SetHomeTools();
  EXPECT_TRUE(HomeOn());
}

// The HUD hears the game through the world's signals: a reloaded scene's HUD alone answers them,
// the one that went has let go of every signal, and a mill panel's automate button and a dropped
// chest reach the HUD that is there.
TEST_F(HudTest, AfterAReloadOnlyTheNewHudAnswersTheGamesSignals) {
  Build(150, 7, true);
  Start();
  // Kept only to compare addresses; the reload removes that HUD, so it must not be dereferenced
  // afterwards.
  const UIManager* before = ui;
  world.ReloadScene();
  Frames(1);
  ASSERT_NE(ui, before);
  ASSERT_EQ(world.Get<UIManager>(), ui);
  GameSignals& s = world.registry().Shared<GameSignals>();
  const size_t listeners[] = {s.CoinsChanged.size(),       s.GemsChanged.size(),     s.KnightCostChanged.size(),
                              s.KnightCountChanged.size(), s.HomeChanged.size(),     s.MillPanelOpened.size(),
                              s.AutomateAsked.size(),      s.WinPanelOpener.size()};
  // Exactly one: zero would mean the new HUD is not listening, two that the old one still is.
  for (size_t n : listeners) EXPECT_EQ(n, 1u);

  wallet->SetCoins(42);
  EXPECT_EQ(ui->CoinTexts.front()->text, "42");
  gm->CurrentZereriCost = 300;
  // The signal carries no value, so the HUD has to read the new cost from the game manager; the
  // cost is therefore set first.
  s.KnightCostChanged.Raise();
  EXPECT_EQ(ui->ZereriCostTXT->text, "300");
  s.HomeChanged.Raise();
  EXPECT_EQ(ui->m_Home.get(), home);
  int yes = 0;
  s.AutomateAsked.Raise([&] { ++yes; });
  EXPECT_EQ(ui->Report().dialog, "automate");
  std::function<void()> openWin;
  // This signal works as a question: the empty function is passed in and the listening HUD fills
  // it with the action that opens the win panel.
  s.WinPanelOpener.Raise(openWin);
  ASSERT_TRUE(openWin);
  openWin();
  EXPECT_EQ(ui->Report().panel, "win");
}

TEST_F(HudTest, AutomateDialogNeedsFiveGemsAndConfirmsOnlyTheLatestOpener) {
  Build(100, 4);
  Start();
  int a = 0, b = 0;
  ui->ShowAutomateDialog([&] { ++a; });
  EXPECT_EQ(ui->Report().dialog, "automate");
  EXPECT_FALSE(ui->AutomateBTN->interactable);
  // One gem short, so the click must neither run the action nor take gems.
  ui->AutomateBTN->Click();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(wallet->Gems(), 4);
  ui->HideDialogs();
  EXPECT_EQ(ui->Report().dialog, "none");

  wallet->SetGems(5);
  ui->ShowAutomateDialog([&] { ++a; });  // mill A
  EXPECT_TRUE(ui->AutomateBTN->interactable);
  hud.closeButton = ui->AutomateDialog->transform().Find("CloseBTN")->gameObject().GetComponent<engine::Button>();
  // Closing without confirming must drop mill A's action; if it stayed registered, the
  // confirmation for mill B would also raise `a`.
  hud.closeButton->Click();
  EXPECT_FALSE(ui->AutomateDialog->activeSelf());
  ui->ShowAutomateDialog([&] { ++b; });  // mill B
  ui->AutomateBTN->Click();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(wallet->Gems(), 0);
  EXPECT_EQ(ui->GemsTexts.front()->text, "0");
  EXPECT_EQ(ui->Report().dialog, "none");
  Run(0.8);
  EXPECT_FALSE(ui->DialogsPanel->activeSelf());
}

// The price is taken even with an empty action: 9 - 5 leaves 4 gems.
TEST_F(HudTest, ConfirmWithoutAnActionStillTakesTheGemsAndCloses) {
  Build(100, 9);
  Start();
  ui->ShowAutomateDialog(nullptr);
  ui->AutomateBTN->Click();
  EXPECT_EQ(wallet->Gems(), 4);
  EXPECT_FALSE(ui->AutomateDialog->activeSelf());
}

TEST_F(HudTest, BackdropFadesInAndOutAndADialogOpenedDuringTheFadeOutKeepsIt) {
  Build(100, 10);
  Start();
  // Lets the fade-out that follows the start finish, so the settings click begins from a hidden
  // backdrop.
  Run(0.8);
  hud.settingsButton->Click();
  EXPECT_TRUE(ui->DialogsPanel->activeSelf());
  EXPECT_EQ(ui->Report().dialog, "settings");
  // Samples the fade-in half way; after 0.75 s in total it must have reached full opacity.
  Run(0.35);
  EXPECT_GT(Backdrop()->color.a, 0.1f);
  EXPECT_LT(Backdrop()->color.a, 1.0f);
  Run(0.4);
  EXPECT_FLOAT_EQ(Backdrop()->color.a, 1.0f);

  auto* blocker = ui->DialogsPanel->GetComponent<engine::Button>();
  ASSERT_NE(blocker, nullptr);
  EXPECT_TRUE(blocker->usable());  // an open dialog keeps presses off the board
  hud.closeButton->Click();
  EXPECT_FALSE(ui->SettingDialog->activeSelf());  // the dialog goes at once
  EXPECT_TRUE(ui->DialogsPanel->activeSelf());    // the backdrop fades
  EXPECT_FALSE(blocker->usable());                // but no longer swallows presses
  Run(0.3);
  ui->ShowSettingDialog();  // reopened while the fade-out runs
  EXPECT_TRUE(blocker->usable());
  // The fade-out ends between 0.5 and 0.8 s after closing, as the end of this test shows. At 1.3 s
  // an uncancelled one would have switched the panel off under the open dialog.
  Run(1.0);                 // past the point where the fade-out would have ended
  EXPECT_TRUE(ui->DialogsPanel->activeSelf());
  EXPECT_FLOAT_EQ(Backdrop()->color.a, 1.0f);
  EXPECT_EQ(ui->Report().dialog, "settings");

  // Closing with nothing open still fades the backdrop out and switches it off.
  ui->HideDialogs();
  // The first call closes the settings; this second one finds nothing open and must not stop the
  // fade.
  ui->HideDialogs();
  Run(0.5);
  EXPECT_TRUE(ui->DialogsPanel->activeSelf());
  Run(0.3);
  EXPECT_FALSE(ui->DialogsPanel->activeSelf());
  EXPECT_FLOAT_EQ(Backdrop()->color.a, 0.0f);
}

TEST_F(HudTest, WinPanelReplacesTheMainPanel) {
  Build(100, 10);
  Start();
  ui->OpenWinPanel();
  EXPECT_FALSE(ui->MainPanel->activeSelf());
  EXPECT_TRUE(ui->WinPanel->activeSelf());
  EXPECT_EQ(ui->Report().panel, "win");
  wallet->SetCoins(250);
  EXPECT_EQ(ui->CoinTexts.back()->text, "250");  // the win panel's counter follows the wallet
}

TEST_F(HudTest, KnightCountLeavesOutAKnightThatIsGoing) {
  std::vector<engine::GameObject*> knights;
  Build(100, 10);
  // The knights exist before `Start`, so the first count already finds three of them.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* k = world.CreateObject("Player_1");
    k->AddComponent<Hero>();
    knights.push_back(k);
  }
  Start();
  EXPECT_EQ(ui->Report().knightCount, "3 / 12");
  world.Destroy(knights[0]);  // the knight's destruction refreshes the count
  Frames(1);
  EXPECT_EQ(ui->Report().knightCount, "2 / 12");
}

TEST_F(HudTest, ResetAndReloadControlsBuildAFreshHud) {
  int builds = 0;
  // The builder reassigns `hud` and `ui` on each run, which is how the test sees that a fresh HUD
  // has replaced the old one.
  world.RegisterScene(1, [&](engine::World& w) {
    ++builds;
    w.CreateObject("GridHelper")->AddComponent<GridHelper>();  // an empty board: reset only reloads
    hud = BuildHud(w);
    ui = hud.manager;
  });
  world.Launch(1);
  world.Step(uitest::kDt);
  for (const char* name : {"ReloadBTN", "ResetBTN"}) {
    // Taken anew in each pass, because the previous pass ended with a different HUD.
    UIManager* before = ui;
    ASSERT_EQ(UIManager::instance, before);
    hud.settingsButton->Click();
    Frames(1);
    engine::Button* control =
        ui->SettingDialog->transform().Find(name)->gameObject().GetComponent<engine::Button>();
    control->Click();
    Frames(1);
    if (std::string(name) == "ResetBTN") {
      // the reset asks first: cancel keeps this HUD, confirm resets
      EXPECT_EQ(ui, before);
      EXPECT_EQ(ui->Report().dialog, "reset");
      ui->ResetDialog->transform().Find("ResetCancelBTN")->gameObject().GetComponent<engine::Button>()->Click();
      Frames(1);
      EXPECT_EQ(ui, before);
      EXPECT_EQ(ui->Report().dialog, "none");
      // Cancelling left every dialog closed, so the settings have to be opened again before the
      // second attempt.
      hud.settingsButton->Click();
      ui->SettingDialog->transform().Find(name)->gameObject().GetComponent<engine::Button>()->Click();
      ui->ResetDialog->transform().Find("ResetConfirmBTN")->gameObject().GetComponent<engine::Button>()->Click();
      Frames(1);
    }
    EXPECT_EQ(world.activeScene(), 1) << name;
    EXPECT_NE(ui, before) << name;
    EXPECT_EQ(UIManager::instance, ui) << name;
    EXPECT_EQ(ui->Report().dialog, "none") << name;  // the fresh HUD starts closed
  }
  // One build for the launch, one for the reload and one for the confirmed reset; the cancelled
  // reset adds none.
  EXPECT_EQ(builds, 3);
}

}  // namespace
