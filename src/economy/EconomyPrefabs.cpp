#include "economy/EconomyPrefabs.h"

#include <string>

#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "economy/Home.h"
#include "economy/Train.h"
#include "economy/TrainIndicator.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Shape.h"
#include "engine/UI.h"
#include "ui/AnimateObject.h"
#include "units/CircleProgress.h"

using engine::GameObject;
using engine::ShapeKind;
using engine::World;

namespace {

constexpr glm::vec4 kGold{0.98f, 0.80f, 0.20f, 1};
constexpr glm::vec4 kGem{0.70f, 0.35f, 0.95f, 1};
constexpr glm::vec4 kWood{0.55f, 0.36f, 0.20f, 1};
constexpr glm::vec4 kDark{0.15f, 0.15f, 0.20f, 0.85f};
constexpr glm::vec4 kGreen{0.30f, 0.70f, 0.35f, 1};
constexpr glm::vec4 kBlue{0.25f, 0.50f, 0.90f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

GameObject* Child(World& w, GameObject* parent, const std::string& name, glm::vec3 local = glm::vec3(0)) {
  GameObject* go = w.CreateObject(name, parent ? &parent->transform() : nullptr);
  go->transform().setLocalPosition(local);
  return go;
}

void AddShape(GameObject* go, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  go->AddComponent<engine::Shape>(kind, size, color);
}

GameObject* Ui(World& w, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 pos = {0, 0}) {
  GameObject* go = w.CreateObject(name, parent ? &parent->transform() : nullptr);
  auto* r = go->AddComponent<engine::RectUI>();
  r->size = size;
  r->anchoredPosition = pos;
  return go;
}

engine::Image* UiImage(World& w, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 pos,
                       glm::vec4 color, const std::string& sprite) {
  auto* img = Ui(w, name, parent, size, pos)->AddComponent<engine::Image>();
  img->color = color;
  img->sprite = sprite;
  return img;
}

engine::Text* UiText(World& w, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 pos,
                     const std::string& text, float fontSize) {
  auto* t = Ui(w, name, parent, size, pos)->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

engine::Button* UiButton(World& w, const std::string& name, GameObject* parent, glm::vec2 size, glm::vec2 pos,
                         glm::vec4 color, const std::string& sprite) {
  engine::Image* img = UiImage(w, name, parent, size, pos, color, sprite);
  return img->gameObject().AddComponent<engine::Button>();
}

engine::PrefabRef Icon(const std::string& name, glm::vec4 color, const std::string& sprite) {
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    GameObject* root = Ui(w, name, nullptr, {40, 40});
    auto* img = root->AddComponent<engine::Image>();
    img->color = color;
    img->sprite = sprite;
    return root;
  });
}

// A pickup lying on the board: a trigger box on the root takes the pointer and the touch.
GameObject* PickupRoot(World& w, const std::string& name, OBJECT_TYPE type, glm::vec3 box) {
  GameObject* root = w.CreateObject(name);
  auto* col = root->AddComponent<engine::BoxCollider>();
  col->isTrigger = true;
  col->triggerMask = 1u << Collect3D::kCollectLayer;  // only collectors pick it up
  col->size = box;
  col->center = {0, box.y * 0.5f, 0};
  root->AddComponent<Collect3D>()->ObjectType = type;
  return root;
}

}  // namespace

engine::PrefabRef MakeCoinIconPrefab() { return Icon("CoinIcon", kGold, "coin"); }
engine::PrefabRef MakeGemIconPrefab() { return Icon("GemIcon", kGem, "gem"); }

engine::PrefabRef MakeCoinPilePrefab() {
  return std::make_shared<engine::Prefab>("CoinPile", [](World& w) {
    GameObject* root = PickupRoot(w, "CoinPile", COINS, {0.8f, 0.6f, 0.8f});
    AddShape(Child(w, root, "Coin_0", {0, 0.05f, 0}), ShapeKind::Cylinder, {0.5f, 0.1f, 0.5f}, kGold);
    AddShape(Child(w, root, "Coin_1", {0.08f, 0.16f, 0.05f}), ShapeKind::Cylinder, {0.45f, 0.1f, 0.45f}, kGold);
    AddShape(Child(w, root, "Coin_2", {-0.05f, 0.27f, -0.04f}), ShapeKind::Cylinder, {0.4f, 0.1f, 0.4f}, kGold);
    return root;
  });
}

engine::PrefabRef MakeGemPilePrefab() {
  return std::make_shared<engine::Prefab>("GemPile", [](World& w) {
    GameObject* root = PickupRoot(w, "GemPile", GEMS, {0.8f, 0.7f, 0.8f});
    // Only the crystals spin and bob: the root's collider and its stored position stay put.
    GameObject* gems = Child(w, root, "Gems");
    auto* spin = gems->AddComponent<AnimateObject>();
    spin->rotate = true;
    spin->rotateSpeed = 90;
    spin->move = true;
    spin->moveSpeed = 0.5f;
    spin->range = 0.1f;
    AddShape(Child(w, gems, "Gem_0", {-0.12f, 0.2f, 0}), ShapeKind::Cone, {0.25f, 0.4f, 0.25f}, kGem);
    AddShape(Child(w, gems, "Gem_1", {0.14f, 0.15f, 0.06f}), ShapeKind::Cone, {0.2f, 0.3f, 0.2f}, kGem);
    return root;
  });
}

// The chest's collector sits on its model, so the model's collider is the one taps reach and the
// one switched off once the chest is paid.
engine::PrefabRef MakeChestPrefab() {
  return std::make_shared<engine::Prefab>("Chest", [](World& w) {
    GameObject* root = w.CreateObject("Chest");
    GameObject* model = Child(w, root, "Model");
    auto* col = model->AddComponent<engine::BoxCollider>();
    col->size = {1.2f, 1.0f, 0.9f};
    col->center = {0, 0.5f, 0};
    auto* anim = model->AddComponent<engine::Animator>();
    auto* c = model->AddComponent<Collect3D>();
    c->ObjectType = CHEST;
    c->animator = anim;
    // The chest bobs inside its model: the pressed collider, and the camera's rotator that the
    // presentation hangs under the model, keep still.
    GameObject* visual = Child(w, model, "Visual");
    auto* bob = visual->AddComponent<AnimateObject>();
    bob->move = true;
    bob->moveSpeed = 0.4f;
    bob->range = 0.08f;
    AddShape(Child(w, visual, "Body", {0, 0.35f, 0}), ShapeKind::Box, {1.1f, 0.7f, 0.8f}, kWood);
    AddShape(Child(w, visual, "Band", {0, 0.35f, 0.41f}), ShapeKind::Box, {0.2f, 0.7f, 0.02f}, kGold);
    GameObject* lid = Child(w, visual, "Lid", {0, 0.75f, 0});
    AddShape(lid, ShapeKind::Box, {1.12f, 0.2f, 0.82f}, kWood);
    return root;
  });
}

engine::PrefabRef MakeHomeIndicatorPrefab(bool withUpgradeButton) {
  return std::make_shared<engine::Prefab>("HomeIndicator", [withUpgradeButton](World& w) {
    GameObject* root = Ui(w, "HomeIndicator", nullptr, {72, 72});
    auto* ring = root->AddComponent<CircleProgress>();
    if (withUpgradeButton) {
      engine::Button* b = UiButton(w, "HomeUpgradeBTN", root, {96, 40}, {0, -62}, kGreen, "button");
      UiText(w, "PriceTXT", &b->gameObject(), {96, 40}, {0, 0}, "0", 22);
      GameObject* yield = &UiImage(w, "Yield", root, {80, 30}, {0, 56}, kDark, "panel")->gameObject();
      UiText(w, "YieldTXT", yield, {80, 30}, {0, 0}, "0", 20);
    } else {
      Ui(w, "UpgradeSlot", root, {1, 1});
      Ui(w, "YieldSlot", root, {1, 1});
    }
    auto* image = UiImage(w, "Progress", root, {72, 72}, {0, 0}, kGold, "ring");
    image->fillMethod = engine::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillAmount = 0;
    image->setEnabled(false);
    auto* text = UiText(w, "PowerText", root, {40, 32}, {0, 0}, "", 24);
    ring->m_ProgressImage = image;
    ring->m_PowerText = text;
    return root;
  });
}

GameObject* BuildHome(World& world, glm::vec3 position, glm::vec3 indicatorAnchor, int32_t yield, float speed,
                      engine::Transform* parent) {
  GameObject* root = world.CreateObject("Home", parent);
  root->transform().setPosition(position);
  AddShape(Child(world, root, "Walls", {0, 0.6f, 0}), ShapeKind::Box, {1.6f, 1.2f, 1.4f}, {0.92f, 0.86f, 0.72f, 1});
  AddShape(Child(world, root, "Roof", {0, 1.45f, 0}), ShapeKind::Cone, {2.0f, 0.8f, 1.8f}, {0.75f, 0.25f, 0.20f, 1});
  AddShape(Child(world, root, "Door", {0, 0.35f, -0.71f}), ShapeKind::Box, {0.4f, 0.7f, 0.04f}, kWood);
  GameObject* anchor = world.CreateObject("IndicatorPos", &root->transform());
  anchor->transform().setPosition(indicatorAnchor);
  auto* home = root->AddComponent<Home>();
  home->IndicatorPos = &anchor->transform();
  home->ArchiveCoins = yield;
  home->Speed = speed;
  return root;
}

engine::PrefabRef MakeMillPanelPrefab(int millIndex, std::optional<float> progressTime, int32_t yield,
                                      int32_t upgradeCost) {
  const std::string name = "Mill" + std::to_string(millIndex);
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    GameObject* root = Ui(w, name, nullptr, {170, 96});
    auto* panel = root->AddComponent<TrainIndicator>();
    panel->MillIndex = millIndex;
    panel->ProgressTime = progressTime.value_or(10.0f);
    panel->CoinsArchive = yield;
    panel->UpdateCoinCost = upgradeCost;

    engine::Button* activate = UiButton(w, "ActivateBTN", root, {150, 44}, {0, 0}, kGreen, "button");
    UiText(w, "Label", &activate->gameObject(), {150, 44}, {0, 0}, "Start", 22);
    panel->ActivateBTN = activate;
    panel->ActivatePanel = &activate->gameObject();

    GameObject* progress = &UiImage(w, "ProgressPanel", root, {150, 22}, {0, 30}, kDark, "panel")->gameObject();
    auto* bar = UiImage(w, "ProgressIMG", progress, {146, 18}, {0, 0}, kGold, "bar");
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0;
    panel->ProgressIMG = bar;
    panel->m_ArchiveCoinTXT = UiText(w, "YieldTXT", progress, {60, 22}, {0, 0}, "0", 18);

    engine::Button* coins = UiButton(w, "CoinsBTN", root, {70, 34}, {0, -4}, kGold, "button");
    Ui(w, "FlyFrom", &coins->gameObject(), {1, 1});
    UiText(w, "Label", &coins->gameObject(), {70, 34}, {0, 0}, "Collect", 18);
    panel->CoinsBTN = coins;

    engine::Button* upgrade = UiButton(w, "UpdateCoinBTN", root, {78, 34}, {-42, -34}, kBlue, "button");
    panel->m_UpdateArchiveCostTXT = UiText(w, "PriceTXT", &upgrade->gameObject(), {78, 34}, {0, 0}, "0", 18);
    panel->UpdateCoinBTN = upgrade;

    engine::Button* automate = UiButton(w, "AutomationBTN", root, {78, 34}, {42, -34}, kGem, "auto_off");
    UiText(w, "Label", &automate->gameObject(), {78, 34}, {0, 0}, "Auto", 18);
    panel->AutomationBTN = automate;
    panel->AutoON = "auto_on";
    return root;
  });
}

GameObject* BuildMill(World& world, int millIndex, glm::vec3 position, glm::vec3 size, glm::vec3 indicatorAnchor,
                      engine::PrefabRef circleIndicator, engine::PrefabRef panel, float startHealth,
                      engine::Transform* parent) {
  GameObject* root = world.CreateObject("Mill_" + std::to_string(millIndex), parent);
  root->transform().setPosition(position);

  GameObject* locked = Child(world, root, "LockMill");
  AddShape(Child(world, locked, "Base", {0, size.y * 0.5f, 0}), ShapeKind::Box, size, {0.45f, 0.42f, 0.40f, 1});
  AddShape(Child(world, locked, "Boards", {0, size.y + 0.1f, 0}), ShapeKind::Box, {size.x * 0.9f, 0.2f, size.z * 0.9f},
           kWood);

  GameObject* unlocked = Child(world, root, "UnlockMill");
  AddShape(Child(world, unlocked, "Base", {0, size.y * 0.5f, 0}), ShapeKind::Box, size, {0.90f, 0.85f, 0.70f, 1});
  AddShape(Child(world, unlocked, "Roof", {0, size.y + 0.35f, 0}), ShapeKind::Cone, {size.x, 0.7f, size.z},
           {0.25f, 0.45f, 0.80f, 1});
  AddShape(Child(world, unlocked, "Sails", {0, size.y + 0.4f, -size.z * 0.55f}), ShapeKind::Box, {1.6f, 0.15f, 0.05f},
           kWhite);
  unlocked->SetActive(false);

  GameObject* dust = Child(world, root, "Dust", {0, 0.3f, 0});
  auto* ps = dust->AddComponent<engine::ParticleSystem>();
  ps->loop = true;
  ps->color = {0.80f, 0.72f, 0.55f, 0.8f};

  GameObject* anchor = world.CreateObject("IndicatorPos", &root->transform());
  anchor->transform().setPosition(indicatorAnchor);

  auto* train = root->AddComponent<Train>();
  train->MillIndex = millIndex;
  train->LockMill = locked;
  train->UnlockMill = unlocked;
  train->DustPS = ps;
  train->m_IndicatorPos = &anchor->transform();
  train->LockBoxSize = size;
  train->CircleIndicator = std::move(circleIndicator);
  train->TrainIndicator = std::move(panel);
  train->StartHelth = startHealth;
  train->CurrentHelth = startHealth;
  return root;
}

CollectionManager* BuildCollectionManager(World& world, GameObject* coinCounter, GameObject* gemCounter,
                                          engine::Transform* parent) {
  GameObject* root = world.CreateObject("CollectionManager", parent);
  auto* cm = root->AddComponent<CollectionManager>();
  cm->CoinPrefab = MakeCoinIconPrefab();
  cm->GemPrefab = MakeGemIconPrefab();
  cm->CoinParent = coinCounter;
  cm->GemParent = gemCounter;
  cm->World3DCoinPrefab = MakeCoinPilePrefab();
  cm->World3DGemsPrefab = MakeGemPilePrefab();
  cm->World3DChestPrefab = MakeChestPrefab();
  return cm;
}
