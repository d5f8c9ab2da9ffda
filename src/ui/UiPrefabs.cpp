#include "ui/UiPrefabs.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "services/AdControls.h"
#include "ui/LoadNextScene.h"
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

// Flat palette: dark navy bars, bright buttons, white text.
constexpr glm::vec4 kBar{0.07f, 0.09f, 0.15f, 0.88f};
constexpr glm::vec4 kCard{0.13f, 0.16f, 0.26f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kGem{0.40f, 0.85f, 1.0f, 1.0f};
constexpr glm::vec4 kGreen{0.20f, 0.74f, 0.36f, 1.0f};
constexpr glm::vec4 kOrange{0.95f, 0.55f, 0.18f, 1.0f};
constexpr glm::vec4 kPurple{0.56f, 0.36f, 0.95f, 1.0f};
constexpr glm::vec4 kRed{0.86f, 0.30f, 0.30f, 1.0f};
constexpr glm::vec4 kGrey{0.36f, 0.40f, 0.50f, 1.0f};

// Layout is in pixels of the 540 x 960 portrait reference; full-screen layers take the real screen.
glm::vec2 Screen(const World& w) { return glm::vec2(w.screenSize()); }

GameObject* Node(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size) {
  GameObject* o = w.CreateObject(name, parent);
  auto* r = o->AddComponent<RectUI>();
  r->anchor = anchor;
  r->anchoredPosition = pos;
  r->size = size;
  return o;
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

Button* MakeButton(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, glm::vec4 color, const std::string& caption, float fontSize) {
  Image* img = Box(w, name, parent, anchor, pos, size, color, "button");
  auto* b = img->gameObject().AddComponent<Button>();
  if (!caption.empty()) Label(w, "Label", &img->transform(), {0.5f, 0.5f}, {0, 0}, size, caption, fontSize);
  return b;
}

Transform* Container(World& w, const std::string& name, Transform* parent) {
  return &Node(w, name, parent, {0.5f, 0.5f}, {0, 0}, Screen(w))->transform();
}

// A coin or gem counter "<name>" with children "Icon" (where reward flights land) and "Text".
Text* Counter(World& w, const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos,
              glm::vec4 iconColor, const std::string& sprite, GameObject** icon) {
  Transform* t = &Node(w, name, parent, anchor, pos, {190, 56})->transform();
  Image* img = Box(w, "Icon", t, {0.0f, 0.5f}, {24, 0}, {40, 40}, iconColor, sprite);
  if (icon) *icon = &img->gameObject();
  return Label(w, "Text", t, {0.0f, 0.5f}, {124, 0}, {150, 50}, "0", 34, kWhite, engine::TextAlign::Left);
}

void Close(Button* b, UIManager* hud) {
  engine::Ref<UIManager> ref(hud);
  b->AddListener([ref] { if (ref) ref->HideDialogs(); });
}

// An interstitial placement asked for before the control acts (null: the control asks for none).
void AskInterstitial(Button* b, const char* placement) {
  if (placement) b->AddListener([placement] { OnInterstitialControl(placement); });
}

void ResetAndReload(World& w, Transform* parent, UIManager* hud, float y, glm::vec2 size, const std::string& resetCaption,
                    glm::vec4 resetColor, const char* resetPlacement, const char* reloadPlacement) {
  engine::Ref<UIManager> ref(hud);
  Button* reset = MakeButton(w, "ResetBTN", parent, {0.5f, 0.5f}, {0, y}, size, resetColor, resetCaption, 28);
  AskInterstitial(reset, resetPlacement);
  reset->AddListener([ref] { if (ref) ref->ResetAll(); });
  Button* reload = MakeButton(w, "ReloadBTN", parent, {0.5f, 0.5f}, {0, y - size.y - 16}, {size.x, size.y - 10},
                              kGrey, "RELOAD", 24);
  AskInterstitial(reload, reloadPlacement);
  reload->AddListener([ref] { if (ref) ref->ReloadScene(); });
}

// The knight buy button: big, green, a shine sweeping over it after two heartbeats.
// Centred in the bottom bar, or on its right when the home button takes the left.
Button* BuyButton(World& w, Transform* parent, UIManager* hud, bool besideHome) {
  const glm::vec2 size{300, 110};
  Button* buy = besideHome ? MakeButton(w, "ZereriBuyBTN", parent, {1.0f, 0.5f}, {-175, 0}, size, kGreen, "", 0)
                           : MakeButton(w, "ZereriBuyBTN", parent, {0.5f, 0.5f}, {0, 0}, size, kGreen, "", 0);
  Transform* t = &buy->transform();
  // The stripe rests just inside the left edge and sweeps to its mirror on the right.
  Image* stripe = Box(w, "Shine", t, {0.5f, 0.5f}, {-(size.x / 2 - 14), 0}, {22, size.y}, {1, 1, 1, 0.30f}, "shine");
  auto* shining = stripe->gameObject().AddComponent<Shining>();
  shining->shine = &stripe->gameObject();
  shining->startOnEnable = true;
  shining->isHeartBeatAnimation = true;
  Label(w, "Label", t, {0.5f, 0.5f}, {0, 22}, {size.x, 40}, "BUY KNIGHT", 26);
  hud->ZereriCostTXT = Label(w, "ZereriCostTXT", t, {0.5f, 0.5f}, {0, -22}, {size.x, 44}, "0", 34, kGold);
  hud->ZereriBuyBTN = buy;
  return buy;
}

void BuildMainPanel(World& w, Transform* canvas, UIManager* hud, HudRefs& refs, bool homeButton) {
  GameObject* main = Node(w, "MainPanel", canvas, {0.5f, 0.5f}, {0, 0}, Screen(w));
  hud->MainPanel = main;
  Transform* m = &main->transform();

  Box(w, "TopBar", m, {0.5f, 1.0f}, {0, -48}, {540, 96}, kBar);
  hud->CoinTexts.push_back(
      Counter(w, "CoinCounter", m, {0.0f, 1.0f}, {107, -48}, kGold, "coin", &refs.coinIcon));
  hud->GemsTexts.push_back(Counter(w, "GemCounter", m, {0.0f, 1.0f}, {307, -48}, kGem, "gem", &refs.gemIcon));
  refs.settingsButton = MakeButton(w, "SettingsBTN", m, {1.0f, 1.0f}, {-66, -48}, {112, 60}, kGrey, "SETTINGS", 20);
  engine::Ref<UIManager> ref(hud);
  refs.settingsButton->AddListener([ref] { if (ref) ref->ShowSettingDialog(); });
  // Small reset and reload controls under the top bar, apart from the board, for testers and for a
  // player who wants a fresh board without digging into the settings (which hold them too).
  Button* reset = MakeButton(w, "ResetBTN", m, {0.0f, 1.0f}, {58, -128}, {96, 40}, kRed, "RESET", 16);
  reset->AddListener([ref] { if (ref) ref->ResetAll(); });
  Button* reload = MakeButton(w, "ReloadBTN", m, {1.0f, 1.0f}, {-58, -128}, {96, 40}, kGrey, "RELOAD", 16);
  AskInterstitial(reload, kReloadPlacement);
  reload->AddListener([ref] { if (ref) ref->ReloadScene(); });

  Transform* knights = &Box(w, "KnightsPanel", m, {0.5f, 1.0f}, {0, -130}, {240, 50}, kBar, "panel")->transform();
  Label(w, "KnightsCaption", knights, {0.5f, 0.5f}, {-52, 0}, {120, 40}, "KNIGHTS", 20, {0.75f, 0.8f, 0.9f, 1});
  hud->ZereriOnGroundTXT = Label(w, "ZereriOnGroundTXT", knights, {0.5f, 0.5f}, {52, 0}, {120, 40}, "0 / 0", 28);

  Transform* bottom = &Box(w, "BottomBar", m, {0.5f, 0.0f}, {0, 75}, {540, 150}, kBar)->transform();
  refs.buyButton = BuyButton(w, bottom, hud, homeButton);
  if (!homeButton) return;
  const glm::vec2 homeSize{170, 110};
  Button* home = MakeButton(w, "HomeUpgradeBTN", bottom, {0.0f, 0.5f}, {100, 0}, homeSize, kOrange, "", 0);
  Transform* h = &home->transform();
  Label(w, "Label", h, {0.5f, 0.5f}, {0, 30}, {homeSize.x, 30}, "UPGRADE HOME", 18);
  refs.homeUpgradeCostText = Label(w, "HomeUpgradeCostTXT", h, {0.5f, 0.5f}, {0, -2}, {homeSize.x, 36}, "", 28, kGold);
  refs.homeYieldText = Label(w, "HomeYieldTXT", h, {0.5f, 0.5f}, {0, -34}, {homeSize.x, 26}, "", 18);
  refs.homeUpgradeButton = home;
}

void BuildWinPanel(World& w, Transform* canvas, UIManager* hud) {
  Image* win = Box(w, "WinPanel", canvas, {0.5f, 0.5f}, {0, 0}, Screen(w), {0.05f, 0.08f, 0.15f, 0.94f});
  hud->WinPanel = &win->gameObject();
  Transform* t = &win->transform();
  Label(w, "WinTitle", t, {0.5f, 0.5f}, {0, 230}, {500, 90}, "VICTORY!", 72, kGold);
  Label(w, "WinSubtitle", t, {0.5f, 0.5f}, {0, 160}, {500, 40}, "The gate is yours", 28);
  hud->CoinTexts.push_back(Counter(w, "WinCoinCounter", t, {0.5f, 0.5f}, {-90, 60}, kGold, "coin", nullptr));
  hud->GemsTexts.push_back(Counter(w, "WinGemCounter", t, {0.5f, 0.5f}, {110, 60}, kGem, "gem", nullptr));
  // Both ways out of the win panel are a natural break for an interstitial.
  ResetAndReload(w, t, hud, -90, {300, 90}, "PLAY AGAIN", kGreen, kWinPanelPlacement, kWinPanelPlacement);
  Button* rewarded = MakeButton(w, "RewardedBTN", t, {0.5f, 0.5f}, {0, -300}, {300, 80}, kPurple, "WATCH VIDEO", 24);
  rewarded->AddListener([] { OnRewardedVideoControl(); });
  win->gameObject().SetActive(false);
}

Transform* Dialog(World& w, const std::string& name, Transform* canvas, glm::vec2 size, const std::string& title,
                  UIManager* hud) {
  Image* card = Box(w, name, canvas, {0.5f, 0.5f}, {0, 0}, size, kCard, "panel");
  Transform* t = &card->transform();
  Label(w, "Title", t, {0.5f, 1.0f}, {-16, -50}, {size.x - 140, 50}, title, 30);
  Close(MakeButton(w, "CloseBTN", t, {1.0f, 1.0f}, {-40, -40}, {56, 56}, kRed, "X", 30), hud);
  return t;
}

void BuildAutomateDialog(World& w, Transform* canvas, UIManager* hud, HudRefs& refs) {
  Transform* d = Dialog(w, "AutomateDialog", canvas, {440, 360}, "AUTOMATE MILL", hud);
  Label(w, "Body", d, {0.5f, 0.5f}, {0, 50}, {400, 36}, "The mill pays out by itself", 24, {0.8f, 0.85f, 0.95f, 1});
  refs.automateButton = MakeButton(w, "AutomateBTN", d, {0.5f, 0.5f}, {0, -60}, {280, 90}, kPurple, "BUY FOR 5 GEMS", 26);
  hud->AutomateBTN = refs.automateButton;
  hud->AutomateDialog = &d->gameObject();
  d->gameObject().SetActive(false);
}

Button* Switch(World& w, const std::string& key, Transform* parent, float y) {
  Label(w, key + "Caption", parent, {0.5f, 0.5f}, {-90, y}, {200, 50}, key, 30, kWhite, engine::TextAlign::Left);
  Button* b = MakeButton(w, key, parent, {0.5f, 0.5f}, {110, y}, {140, 60}, kGreen, "", 0);
  Label(w, "State", &b->transform(), {0.5f, 0.5f}, {0, 0}, {140, 60}, "ON", 26);
  return b;
}

void BuildSettingDialog(World& w, Transform* canvas, UIManager* hud, HudRefs& refs) {
  Transform* d = Dialog(w, "SettingDialog", canvas, {440, 620}, "SETTINGS", hud);
  refs.closeButton = d->Find("CloseBTN")->gameObject().GetComponent<Button>();
  auto* panel = d->gameObject().AddComponent<SettingPanel>();
  panel->MusicON = "music_on";
  panel->MusicOFF = "music_off";
  panel->SoundON = "sound_on";
  panel->SoundOFF = "sound_off";
  panel->VibrateON = "vibrate_on";
  panel->VibrateOFF = "vibrate_off";
  panel->Music = Switch(w, "Music", d, 150);
  panel->Sound = Switch(w, "Sound", d, 70);
  panel->Vibrate = Switch(w, "Vibrate", d, -10);
  panel->BindButtons();
  refs.settings = panel;
  ResetAndReload(w, d, hud, -130, {300, 76}, "RESET LEVEL", kRed, nullptr, kReloadPlacement);
  hud->SettingDialog = &d->gameObject();
  d->gameObject().SetActive(false);
}

}  // namespace

HudRefs BuildHud(World& w, bool withHomeUpgradeButton) {
  HudRefs refs;
  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<RectUI>()->size = Screen(w);
  refs.canvas = canvas;
  auto* hud = canvas->AddComponent<UIManager>();
  refs.manager = hud;
  Transform* c = &canvas->transform();

  // Screen indicators first, so the panels draw over them.
  refs.enemyIndicators = Container(w, "EnemyIndicators", c);
  refs.playerIndicators = Container(w, "PlayerIndicators", c);
  refs.millPanels = Container(w, "MillPanels", c);
  BuildMainPanel(w, c, hud, refs, withHomeUpgradeButton);
  BuildWinPanel(w, c, hud);

  // The backdrop takes every press under an open dialog (a button with no listener).
  Image* backdrop = Box(w, "DialogsPanel", c, {0.5f, 0.5f}, {0, 0}, Screen(w), {0.02f, 0.03f, 0.07f, 0.0f});
  backdrop->gameObject().AddComponent<Button>();
  hud->DialogsPanel = &backdrop->gameObject();
  backdrop->gameObject().SetActive(false);

  BuildAutomateDialog(w, c, hud, refs);
  BuildSettingDialog(w, c, hud, refs);
  return refs;
}

void BuildBootScene(World& w) {
  GameObject* cam = w.CreateObject("Main Camera");
  cam->transform().setPosition({0, 10, -8});
  cam->transform().lookAt({0, 0, 0});
  cam->AddComponent<engine::Camera>();

  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<RectUI>()->size = Screen(w);
  Transform* c = &canvas->transform();
  Box(w, "Background", c, {0.5f, 0.5f}, {0, 0}, Screen(w), {0.08f, 0.12f, 0.22f, 1.0f});
  Label(w, "Title", c, {0.5f, 0.5f}, {0, 90}, {520, 100}, "CELLKEEP", 76, kGold);
  Label(w, "Subtitle", c, {0.5f, 0.5f}, {0, 10}, {520, 40}, "Merge knights, guard the gate", 26);
  Label(w, "Loading", c, {0.5f, 0.0f}, {0, 120}, {520, 40}, "Loading...", 26, {0.75f, 0.8f, 0.9f, 1});

  w.CreateObject("SceneLoader")->AddComponent<LoadNextScene>();
}
