/*
 * Builds the HUD canvas and the boot splash in code, out of small helpers that each create a node
 * with a RectUI and hang an image, a text or a button on it. BuildHud puts a UIManager on the
 * canvas first and then hands it, with one HudRefs, to the panel builders, which store widget
 * pointers in the manager, in the refs or in both. Siblings draw in the order they are created, so
 * the sequence of builder calls is also the layering. Listeners that act on the manager hold a Ref
 * to it and test that Ref on each press. Panels that start hidden are built in full and then
 * switched off at their root.
 */
#include "ui/UiPrefabs.h"

#include "board/Palette.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "services/AdControls.h"
#include "ui/AwayPanel.h"
#include "ui/FirstHints.h"
#include "ui/LoadNextScene.h"
#include "ui/SafeArea.h"
#include "ui/SettingPanel.h"
#include "ui/Shining.h"
#include "ui/UIManager.h"

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::RectUI;
using engine::Text;
using engine::Transform;
using engine::World;

namespace {

using namespace palette;

// Sizes are canvas units (the 540 x 960 portrait reference fits inside every screen); layers that
// cover the screen and the bars along its edges follow the screen's shape through SafeArea.
glm::vec2 Screen(const World& w) { return glm::vec2(w.screenSize()); }

// The anchor is a fraction of the parent ({0, 0.5} is the middle of its left edge, {1, 1} its top
// right corner), and pos leads from there to the node's centre, with y pointing up. So a counter
// 176 wide at x = 12 + 88 starts 12 units from the left edge.
GameObject* Node(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size) {
  GameObject* o = w.CreateObject(name, parent);
  auto* r = o->AddComponent<RectUI>();
  r->anchor = anchor;
  r->anchoredPosition = pos;
  r->size = size;
  return o;
}

// Full-screen (or full-width) layers keep their fit as the screen changes shape.
SafeArea* Fit(GameObject* o, bool width, bool height, bool safe) {
  auto* f = o->AddComponent<SafeArea>();
  f->fitWidth = width;
  f->fitHeight = height;
  f->safe = safe;
  return f;
}

Image* Box(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
           glm::vec4 color, const std::string& sprite = "") {
  auto* img = Node(w, name, parent, anchor, pos, size)->AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  return img;
}

Text* Label(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const std::string& text, float fontSize, glm::vec4 color = kWhite,
            engine::TextAlign align = engine::TextAlign::Center) {
  auto* t = Node(w, name, parent, anchor, pos, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  return t;
}

// The Button sits on the same object as its background Image. An empty caption creates no "Label"
// child and leaves fontSize unused, which is how callers with their own texts or icons avoid a
// stray label. Otherwise the caption box is inset by 6 units at the sides and 2 above and below: a
// 300 x 90 button gets 288 x 86.
Button* MakeButton(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, glm::vec4 color, const std::string& caption, float fontSize,
                   const std::string& sprite = "button") {
  Image* img = Box(w, name, parent, anchor, pos, size, color, sprite);
  auto* b = img->gameObject().AddComponent<Button>();
  if (!caption.empty())
    Label(w, "Label", &img->transform(), {0.5f, 0.5f}, {0, 0}, size - glm::vec2(12, 4), caption, fontSize);
  return b;
}

// A container without an image of its own, stretched over the screen, under which other code can
// parent its indicators.
Transform* Layer(World& w, const std::string& name, Transform* parent) {
  GameObject* o = Node(w, name, parent, {0.5f, 0.5f}, {0, 0}, Screen(w));
  Fit(o, true, true, false);
  return &o->transform();
}

// A coin or gem counter "<name>" with children "Icon" (where reward flights land) and "Text"; the
// text shrinks to its box, so large balances never run into what stands beside it.
Text* Counter(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, float width,
              glm::vec4 iconColor, const std::string& sprite, GameObject** icon) {
  Transform* t = &Box(w, name, parent, anchor, pos, {width, 56}, kPill, "panel")->transform();
  Image* img = Box(w, "Icon", t, {0.0f, 0.5f}, {26, 0}, {40, 40}, iconColor, sprite);
  // The caller may pass null when it needs no landing point for reward flights, as the win panel
  // does.
  if (icon) *icon = &img->gameObject();
  // The icon covers 6 to 46 and the text starts at 52, so taking off 60 leaves a margin of 8 on
  // the right. A counter 176 wide gets a text box of 116, from 52 to 168.
  const float textWidth = width - 60;
  return Label(w, "Text", t, {0.0f, 0.5f}, {52 + textWidth * 0.5f, 0}, {textWidth, 44}, "0", 32, kWhite,
               engine::TextAlign::Left);
}

// Used for the dialogs' X buttons and for CANCEL, so these ways out all run the same HideDialogs.
// The Ref is tested on each press, and an empty one turns the press into nothing.
void Close(Button* b, UIManager* hud) {
  engine::Ref<UIManager> ref(hud);
  b->AddListener([ref] { if (ref) ref->HideDialogs(); });
}

// An interstitial placement asked for before the control acts (null: the control asks for none).
void AskInterstitial(Button* b, const char* placement) {
  // The lambda keeps only the pointer, not the characters, so placement must outlive the button;
  // pass a constant with static lifetime. Callers add this listener ahead of the one that acts,
  // because the acting one may tear the scene down.
  if (placement) b->AddListener([placement] { OnInterstitialControl(placement); });
}

// The win panel's way out: a fresh level at once (the game is over, nothing is lost), or a reload.
void WinButtons(World& w, Transform* parent, UIManager* hud) {
  engine::Ref<UIManager> ref(hud);
  Button* reset = MakeButton(w, "ResetBTN", parent, {0.5f, 0.5f}, {0, -90}, {300, 90}, kGreen, "PLAY AGAIN", 30);
  AskInterstitial(reset, kWinPanelPlacement);
  reset->AddListener([ref] { if (ref) ref->ResetAll(); });
  Button* reload = MakeButton(w, "ReloadBTN", parent, {0.5f, 0.5f}, {0, -196}, {300, 76}, kGrey, "RELOAD", 24);
  AskInterstitial(reload, kWinPanelPlacement);
  reload->AddListener([ref] { if (ref) ref->ReloadScene(); });
}

// The knight buy button: big, green, a shine sweeping over it after two heartbeats. Its caption says
// when the board is full; the price row (coin and price) hides then.
Button* BuyButton(World& w, Transform* parent, UIManager* hud, bool besideHome) {
  // Beside the home button the bar has to hold both within 540 units: the home button covers 12 to
  // 196 and this one 218 to 518. Alone it is 20 wider and centred. Changing either width or offset
  // means checking the 22 unit gap again.
  const glm::vec2 size{besideHome ? 300.0f : 320.0f, 112};
  Button* buy = MakeButton(w, "ZereriBuyBTN", parent, besideHome ? glm::vec2(1.0f, 0.5f) : glm::vec2(0.5f, 0.5f),
                           {besideHome ? -172.0f : 0.0f, 0}, size, kGreen, "", 0);
  Transform* t = &buy->transform();
  // The stripe rests just inside the left edge and sweeps to its mirror on the right.
  Image* stripe = Box(w, "Shine", t, {0.5f, 0.5f}, {-(size.x / 2 - 14), 0}, {22, size.y}, {1, 1, 1, 0.30f}, "shine");
  auto* shining = stripe->gameObject().AddComponent<Shining>();
  // The component is told to move the very object it sits on.
  shining->shine = &stripe->gameObject();
  shining->startOnEnable = true;
  shining->isHeartBeatAnimation = true;
  // The button was made with an empty caption, so this is its only "Label". It sits in the upper
  // half and the price row in the lower; the manager gets both pointers because the row is hidden
  // separately from the caption.
  hud->ZereriBuyCaption = Label(w, "Label", t, {0.5f, 0.5f}, {0, 24}, {size.x - 24, 38}, "BUY KNIGHT", 28);
  GameObject* row = Node(w, "PriceRow", t, {0.5f, 0.5f}, {0, -24}, {size.x - 40, 42});
  Box(w, "CoinIcon", &row->transform(), {0.5f, 0.5f}, {-52, 0}, {30, 30}, kGold, "coin");
  hud->ZereriCostTXT = Label(w, "ZereriCostTXT", &row->transform(), {0.5f, 0.5f}, {30, 0}, {130, 40}, "0", 32,
                             kGold, engine::TextAlign::Left);
  hud->ZereriPriceRow = row;
  hud->ZereriBuyBTN = buy;
  return buy;
}

// The empty caption passed to MakeButton matters here: with a real one, MakeButton would create
// its "Label" before the price, and that label would then be the first text the home finds and
// writes to.
void HomeButton(World& w, Transform* parent, HudRefs& refs) {
  const glm::vec2 size{184, 112};
  Button* home = MakeButton(w, "HomeUpgradeBTN", parent, {0.0f, 0.5f}, {104, 0}, size, kOrange, "", 0);
  Transform* h = &home->transform();
  // The price comes first among the button's texts: the home writes its price into the first one.
  Box(w, "CoinIcon", h, {0.5f, 0.5f}, {-48, 2}, {26, 26}, kGold, "coin");
  refs.homeUpgradeCostText =
      Label(w, "HomeUpgradeCostTXT", h, {0.5f, 0.5f}, {22, 2}, {110, 34}, "", 28, kGold, engine::TextAlign::Left);
  Label(w, "Label", h, {0.5f, 0.5f}, {0, 34}, {size.x - 16, 26}, "UPGRADE HOME", 19);
  // The number is right-aligned and ends at x = 2, while its caption is left-aligned and starts at
  // x = 7. The two read as one phrase with a steady gap however many digits the yield has.
  refs.homeYieldText =
      Label(w, "HomeYieldTXT", h, {0.5f, 0.5f}, {-26, -32}, {56, 24}, "", 19, kWhite, engine::TextAlign::Right);
  Label(w, "YieldCaption", h, {0.5f, 0.5f}, {43, -32}, {72, 24}, "a cycle", 16, kSoft, engine::TextAlign::Left);
  refs.homeUpgradeButton = home;
}

// Fills both hud and refs. homeButton decides two things together, the place and width of the buy
// button and whether the home button exists at all, so both calls at the end must get the same
// answer.
void BuildMainPanel(World& w, Transform* canvas, UIManager* hud, HudRefs& refs, bool homeButton) {
  GameObject* main = Node(w, "MainPanel", canvas, {0.5f, 0.5f}, {0, 0}, Screen(w));
  Fit(main, true, true, false);
  hud->MainPanel = main;
  Transform* m = &main->transform();

  // Top bar: coins, gems, the knight count and the settings; its content keeps off the notch.
  Image* topBack = Box(w, "TopBack", m, {0.5f, 1.0f}, {0, -HudRefs::kTopBar * 0.5f}, {540, HudRefs::kTopBar}, kBar);
  Fit(&topBack->gameObject(), true, false, false);
  GameObject* top = Node(w, "TopBar", m, {0.5f, 1.0f}, {0, -HudRefs::kTopBar * 0.5f}, {540, HudRefs::kTopBar});
  Fit(top, true, false, true);
  Transform* tb = &top->transform();
  // At the reference width the bar is tightly packed: coins 12 to 188, gems 196 to 328, knights
  // 332 to 456, settings 464 to 528. The last two hang on the right edge, so extra width opens up
  // between gems and knights. CoinTexts and GemsTexts are lists because the win panel adds a
  // second counter to each.
  hud->CoinTexts.push_back(Counter(w, "CoinCounter", tb, {0.0f, 0.5f}, {12 + 88, 0}, 176, kGold, "coin", &refs.coinIcon));
  hud->GemsTexts.push_back(Counter(w, "GemCounter", tb, {0.0f, 0.5f}, {196 + 66, 0}, 132, kGem, "gem", &refs.gemIcon));
  Transform* knights = &Box(w, "KnightsPanel", tb, {1.0f, 0.5f}, {-146, 0}, {124, 64}, kPill, "panel")->transform();
  Label(w, "KnightsCaption", knights, {0.5f, 0.5f}, {0, 17}, {112, 20}, "KNIGHTS", 15, kSoft);
  hud->ZereriOnGroundTXT = Label(w, "ZereriOnGroundTXT", knights, {0.5f, 0.5f}, {0, -9}, {112, 34}, "0 / 0", 27);
  refs.settingsButton = MakeButton(w, "SettingsBTN", tb, {1.0f, 0.5f}, {-44, 0}, {64, 64}, kGrey, "", 0);
  Box(w, "Gear", &refs.settingsButton->transform(), {0.5f, 0.5f}, {0, 0}, {40, 40}, kWhite, "gear");
  engine::Ref<UIManager> ref(hud);
  refs.settingsButton->AddListener([ref] { if (ref) ref->ShowSettingDialog(); });

  Image* bottomBack = Box(w, "BottomBack", m, {0.5f, 0.0f}, {0, HudRefs::kBottomBar * 0.5f},
                          {540, HudRefs::kBottomBar}, kBar);
  Fit(&bottomBack->gameObject(), true, false, false);
  GameObject* bottom = Node(w, "BottomBar", m, {0.5f, 0.0f}, {0, HudRefs::kBottomBar * 0.5f}, {540, HudRefs::kBottomBar});
  Fit(bottom, false, false, true);  // keeps the reference width, centred: buttons stay within reach
  refs.buyButton = BuyButton(w, &bottom->transform(), hud, homeButton);
  if (homeButton) HomeButton(w, &bottom->transform(), refs);
}

void BuildWinPanel(World& w, Transform* canvas, UIManager* hud) {
  Image* win = Box(w, "WinPanel", canvas, {0.5f, 0.5f}, {0, 0}, Screen(w), {0.05f, 0.08f, 0.15f, 0.94f});
  Fit(&win->gameObject(), true, true, false);
  hud->WinPanel = &win->gameObject();
  Transform* t = &win->transform();
  Box(w, "Glow", t, {0.5f, 0.5f}, {0, 230}, {400, 400}, {0.95f, 0.70f, 0.20f, 0.10f}, "circle");
  Box(w, "Halo", t, {0.5f, 0.5f}, {0, 230}, {430, 430}, {1.0f, 0.82f, 0.30f, 0.22f}, "ring");
  // The middle one is a gem, larger and 14 units higher; the outer two are coins. That gives
  // centres at (-70, 345), (0, 359) and (70, 345).
  for (int k = 0; k < 3; ++k)
    Box(w, "Jewel" + std::to_string(k), t, {0.5f, 0.5f}, {-70.0f + 70.0f * k, 345.0f + (k == 1 ? 14.0f : 0.0f)},
        glm::vec2(k == 1 ? 54.0f : 40.0f), k == 1 ? kGem : kGold, k == 1 ? "gem" : "coin");
  Label(w, "WinTitle", t, {0.5f, 0.5f}, {0, 240}, {500, 90}, "VICTORY!", 72, kGold);
  Label(w, "WinSubtitle", t, {0.5f, 0.5f}, {0, 168}, {500, 40}, "The gate is yours", 28);
  // These join the same lists as the top bar's counters, so code that writes a balance to the
  // whole list keeps both places in step.
  hud->CoinTexts.push_back(Counter(w, "WinCoinCounter", t, {0.5f, 0.5f}, {-95, 70}, 176, kGold, "coin", nullptr));
  hud->GemsTexts.push_back(Counter(w, "WinGemCounter", t, {0.5f, 0.5f}, {95, 70}, 150, kGem, "gem", nullptr));
  // Both ways out of the win panel are a natural break for an interstitial.
  WinButtons(w, t, hud);
  Button* rewarded = MakeButton(w, "RewardedBTN", t, {0.5f, 0.5f}, {0, -320}, {300, 80}, kPurple, "WATCH VIDEO", 24);
  // No interstitial is asked for on this button, since its press already leads to a video. The
  // listener captures nothing and so needs no check of the manager.
  rewarded->AddListener([] { OnRewardedVideoControl(); });
  win->gameObject().SetActive(false);
}

// Makes the card with its title and, unless told otherwise, a "CloseBTN". The card is returned
// still active: the caller adds its content, stores the object in the manager and switches it off.
Transform* Dialog(World& w, const std::string& name, Transform* canvas, glm::vec2 size, const std::string& title,
                  UIManager* hud, bool closeButton = true) {
  Image* card = Box(w, name, canvas, {0.5f, 0.5f}, {0, 0}, size, kCard, "panel");
  Transform* t = &card->transform();
  // The 150 taken off the width keeps the title clear of the X. On a 460 wide card the title
  // reaches 155 to the right of the centre and the X begins at 160.
  Label(w, "Title", t, {0.5f, 1.0f}, {0, -50}, {size.x - 150, 50}, title, 30);
  if (closeButton) Close(MakeButton(w, "CloseBTN", t, {1.0f, 1.0f}, {-42, -42}, {56, 56}, kRed, "X", 30), hud);
  return t;
}

void BuildAutomateDialog(World& w, Transform* canvas, UIManager* hud, HudRefs& refs) {
  Transform* d = Dialog(w, "AutomateDialog", canvas, {460, 360}, "AUTOMATE MILL", hud);
  Label(w, "Body", d, {0.5f, 0.5f}, {0, 50}, {400, 36}, "The mill pays out by itself", 24, kSoft);
  // No listener is added here; the button is only handed to both refs and the manager.
  refs.automateButton = MakeButton(w, "AutomateBTN", d, {0.5f, 0.5f}, {0, -60}, {300, 90}, kPurple, "BUY FOR 5 GEMS", 26);
  hud->AutomateBTN = refs.automateButton;
  hud->AutomateDialog = &d->gameObject();
  d->gameObject().SetActive(false);
}

// The key is both the button's object name and the visible caption, so renaming one renames the
// other. The button starts with a "State" text of "ON" and green, which is only its look at build
// time.
Button* Switch(World& w, const std::string& key, Transform* parent, float y) {
  Label(w, key + "Caption", parent, {0.5f, 0.5f}, {-80, y}, {200, 50}, key, 30, kWhite, engine::TextAlign::Left);
  Button* b = MakeButton(w, key, parent, {0.5f, 0.5f}, {120, y}, {140, 60}, kGreen, "", 0);
  Label(w, "State", &b->transform(), {0.5f, 0.5f}, {0, 0}, {128, 56}, "ON", 26);
  return b;
}

// Settings: the three switches, then the level reset (which asks first) and the reload, kept
// away from the main screen so that no stray tap wipes the board.
void BuildSettingDialog(World& w, Transform* canvas, UIManager* hud, HudRefs& refs) {
  Transform* d = Dialog(w, "SettingDialog", canvas, {460, 640}, "SETTINGS", hud);
  // The result of Find is used without a test, so this dialog must keep its default close button
  // and Dialog must keep the name "CloseBTN".
  refs.closeButton = d->Find("CloseBTN")->gameObject().GetComponent<Button>();
  auto* panel = d->gameObject().AddComponent<SettingPanel>();
  panel->MusicON = "music_on";
  panel->MusicOFF = "music_off";
  panel->SoundON = "sound_on";
  panel->SoundOFF = "sound_off";
  panel->VibrateON = "vibrate_on";
  panel->VibrateOFF = "vibrate_off";
  panel->Music = Switch(w, "Music", d, 170);
  panel->Sound = Switch(w, "Sound", d, 90);
  panel->Vibrate = Switch(w, "Vibrate", d, 10);
  // Comes after the three switches are assigned, so that the panel already holds its buttons when
  // it binds them.
  panel->BindButtons();
  refs.settings = panel;
  engine::Ref<UIManager> ref(hud);
  Button* reset = MakeButton(w, "ResetBTN", d, {0.5f, 0.5f}, {0, -110}, {320, 76}, kRed, "RESET LEVEL", 28);
  // Only opens the question. The interstitial is asked for on the confirm button instead, so a
  // player who cancels is not shown one for the reset.
  reset->AddListener([ref] { if (ref) ref->ShowResetConfirm(); });
  Button* reload = MakeButton(w, "ReloadBTN", d, {0.5f, 0.5f}, {0, -210}, {320, 66}, kGrey, "RELOAD", 24);
  AskInterstitial(reload, kReloadPlacement);
  reload->AddListener([ref] { if (ref) ref->ReloadScene(); });
  hud->SettingDialog = &d->gameObject();
  d->gameObject().SetActive(false);
}

void BuildResetDialog(World& w, Transform* canvas, UIManager* hud) {
  // Built without an X, which leaves RESET and CANCEL as the card's two buttons.
  Transform* d = Dialog(w, "ResetDialog", canvas, {480, 340}, "RESET LEVEL", hud, false);
  Label(w, "Question", d, {0.5f, 0.5f}, {0, 60}, {440, 36}, "Start the level again?", 28);
  Label(w, "Warning", d, {0.5f, 0.5f}, {0, 14}, {440, 30}, "Knights and progress on the board are lost.", 17, kSoft);
  engine::Ref<UIManager> ref(hud);
  Button* confirm = MakeButton(w, "ResetConfirmBTN", d, {0.5f, 0.5f}, {-110, -90}, {200, 80}, kRed, "RESET", 28);
  AskInterstitial(confirm, kReloadPlacement);
  confirm->AddListener([ref] { if (ref) ref->ResetAll(); });
  Button* cancel = MakeButton(w, "ResetCancelBTN", d, {0.5f, 0.5f}, {110, -90}, {200, 80}, kGrey, "CANCEL", 28);
  Close(cancel, hud);
  hud->ResetDialog = &d->gameObject();
  d->gameObject().SetActive(false);
}

// The strip above the bottom bar (never under the board) holds the first-minutes hints, the chest's
// call to tap and the OK of the "while you were away" card.
void BuildHints(World& w, Transform* canvas, HudRefs& refs) {
  // The middle of the strip: 150 + 32 = 182 units above the bottom edge. The hint panel is 8 lower
  // than the strip's 64, so it covers 154 to 210 and leaves 4 free on each side.
  const float stripY = HudRefs::kBottomBar + HudRefs::kStrip * 0.5f;
  Image* hint = Box(w, "HintPanel", canvas, {0.5f, 0.0f}, {0, stripY}, {516, HudRefs::kStrip - 8}, kCard, "panel");
  Fit(&hint->gameObject(), false, false, true);
  Transform* h = &hint->transform();
  Box(w, "Bulb", h, {0.0f, 0.5f}, {30, 0}, {30, 30}, kGold, "circle");
  // The box starts at 50, just after the bulb, and ends at 428; on the 516 wide panel the OK
  // button begins at 432. A wider text box would run under the button.
  refs.hintText = Label(w, "HintTXT", h, {0.0f, 0.5f}, {50 + 189, 0}, {378, 44}, "", 17, kWhite, engine::TextAlign::Left);
  refs.hintOk = MakeButton(w, "HintOkBTN", h, {1.0f, 0.5f}, {-46, 0}, {76, 44}, kGreen, "OK", 22);
  refs.hintPanel = &hint->gameObject();
  hint->gameObject().SetActive(false);

  Image* chest = Box(w, "ChestHint", canvas, {0.5f, 0.0f}, {0, stripY + 40}, {360, 64}, kCard, "panel");
  Fit(&chest->gameObject(), false, false, true);
  Label(w, "Text", &chest->transform(), {0.5f, 0.5f}, {0, 0}, {330, 50}, "Tap the chest!", 32, kGold);
  refs.chestHint = &chest->gameObject();
  chest->gameObject().SetActive(false);

  // The away card stands over the board's front rows but takes no press there: only its OK, in the
  // strip, does.
  const float cardH = 250;
  // The card's lower edge stands 4 units above the bottom bar, so it covers 154 to 404 and its
  // foot overlaps the strip.
  Image* away = Box(w, "AwayPanel", canvas, {0.5f, 0.0f}, {0, HudRefs::kBottomBar + 4 + cardH * 0.5f}, {500, cardH},
                    {0.10f, 0.13f, 0.22f, 0.96f}, "panel");
  Fit(&away->gameObject(), false, false, true);
  Transform* a = &away->transform();
  Label(w, "Title", a, {0.5f, 1.0f}, {0, -32}, {460, 40}, "While you were away", 28, kGold);
  // The lines are 30 high and 34 apart, at 76, 110 and 144 below the card's top. They are stored
  // from top to bottom, so an index into awayLines is also the row on the card.
  for (int i = 0; i < 3; ++i)
    refs.awayLines.push_back(
        Label(w, "Line" + std::to_string(i), a, {0.5f, 1.0f}, {0, -76 - 34.0f * i}, {460, 30}, "", 21, kWhite));
  // Cancels the card's own 4 unit lift: 154 + 28 = 182, the middle of the strip. The 48 high
  // button then covers 158 to 206, inside the strip's 150 to 214, which keeps its presses off the
  // board.
  refs.awayOk = MakeButton(w, "AwayOkBTN", a, {0.5f, 0.0f}, {0, HudRefs::kStrip * 0.5f - 4}, {160, 48}, kGreen, "OK", 24);
  refs.awayPanel = &away->gameObject();
  away->gameObject().SetActive(false);
}

}  // namespace

// The returned refs are plain pointers to objects that live in the world, so they are good only as
// long as those objects are.
HudRefs BuildHud(World& w, bool withHomeUpgradeButton) {
  HudRefs refs;
  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<RectUI>()->size = Screen(w);
  Fit(canvas, true, true, false);
  refs.canvas = canvas;
  // Must exist before any panel is built, because the builders write into it and their listeners
  // capture it.
  auto* hud = canvas->AddComponent<UIManager>();
  refs.manager = hud;
  Transform* c = &canvas->transform();

  // Screen indicators first, so the panels draw over them.
  refs.enemyIndicators = Layer(w, "EnemyIndicators", c);
  refs.playerIndicators = Layer(w, "PlayerIndicators", c);
  refs.millPanels = Layer(w, "MillPanels", c);
  BuildMainPanel(w, c, hud, refs, withHomeUpgradeButton);
  BuildHints(w, c, refs);
  BuildWinPanel(w, c, hud);

  // The backdrop takes every press under an open dialog (a button with no listener).
  Image* backdrop = Box(w, "DialogsPanel", c, {0.5f, 0.5f}, {0, 0}, Screen(w), {0.02f, 0.03f, 0.07f, 0.0f});
  Fit(&backdrop->gameObject(), true, true, false);
  backdrop->gameObject().AddComponent<Button>();
  hud->DialogsPanel = &backdrop->gameObject();
  backdrop->gameObject().SetActive(false);

  // Created after the backdrop so that the dialogs draw over it, while the main panel, the hints
  // and the win panel lie beneath. The reset question comes last and so draws above the settings
  // that open it.
  BuildAutomateDialog(w, c, hud, refs);
  BuildSettingDialog(w, c, hud, refs);
  BuildResetDialog(w, c, hud);

  // Both components sit on the canvas, which stays active here, and not on the panels they
  // control, which have just been switched off.
  auto* hints = canvas->AddComponent<FirstHints>();
  hints->Panel = refs.hintPanel;
  hints->HintTXT = refs.hintText;
  hints->HintOkBTN = refs.hintOk;
  hints->ChestHint = refs.chestHint;
  auto* away = canvas->AddComponent<AwayPanel>();
  away->Panel = refs.awayPanel;
  away->Lines = refs.awayLines;
  away->AwayOkBTN = refs.awayOk;
  hints->Away = away;
  return refs;
}

void BuildBootScene(World& w) {
  GameObject* cam = w.CreateObject("Main Camera");
  // The position is set before lookAt, which aims from where the transform stands at that moment.
  cam->transform().setPosition({0, 10, -8});
  cam->transform().lookAt({0, 0, 0});
  cam->AddComponent<engine::Camera>();

  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<RectUI>()->size = Screen(w);
  Fit(canvas, true, true, false);
  Transform* c = &canvas->transform();
  // Opaque and created first, so it hides the camera's picture and the texts draw over it.
  Fit(&Box(w, "Background", c, {0.5f, 0.5f}, {0, 0}, Screen(w), {0.08f, 0.12f, 0.22f, 1.0f})->gameObject(), true, true,
      false);
  Label(w, "Title", c, {0.5f, 0.5f}, {0, 90}, {520, 100}, "CELLKEEP", 76, kGold);
  Label(w, "Subtitle", c, {0.5f, 0.5f}, {0, 10}, {520, 40}, "Merge knights, guard the gate", 26);
  Label(w, "Loading", c, {0.5f, 0.0f}, {0, 120}, {520, 40}, "Loading...", 26, {0.75f, 0.8f, 0.9f, 1});

  w.CreateObject("SceneLoader")->AddComponent<LoadNextScene>();
}
