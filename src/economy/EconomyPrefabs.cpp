/*
 * Builds the economy's objects in code: pickups, flying icons, the home and its indicator, the
 * mills and their panels, and the collection manager. The Make functions return templates whose
 * lambda builds an object once it is handed a World, while the Build functions create theirs in
 * the given world at once. Both put shapes and UI elements together with the helpers at the top,
 * then point a gameplay component's fields at the parts it works with. Home finds parts of its
 * indicator by child index, so the order in which children are created matters.
 */
#include "economy/EconomyPrefabs.h"

#include <string>

#include "board/Palette.h"
#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "economy/Home.h"
#include "economy/MillWheel.h"
#include "economy/Train.h"
#include "economy/TrainIndicator.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Shape.h"
#include "engine/UI.h"
#include "engine/AnimateObject.h"
#include "units/CircleProgress.h"

using engine::GameObject;
using engine::ShapeKind;
using engine::World;

namespace {

using namespace palette;


// A null parent makes a top-level object. The position is relative to the parent, so a model moves
// as one with its root.
GameObject* Child(World& w, GameObject* parent, const std::string& name, glm::vec3 local = glm::vec3(0)) {
  GameObject* go = w.CreateObject(name, parent ? &parent->transform() : nullptr);
  go->transform().setLocalPosition(local);
  return go;
}

void AddShape(GameObject* go, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  go->AddComponent<engine::Shape>(kind, size, color);
}

// Returns the object it was given, so calls nest: Child places it, Turned rotates it in place,
// AddShape gives it a form.
GameObject* Turned(GameObject* go, glm::vec3 degrees) {
  go->transform().setLocalRotation(engine::Euler(degrees));
  return go;
}

// The blob is raised a little so that it doesn't coincide with a surface at the parent's height.
// It moves with its parent.
void Shadow(World& w, GameObject* parent, float width, float depth) {
  AddShape(Child(w, parent, "Shadow", {0, 0.075f, 0}), ShapeKind::Blob, {width, 0.01f, depth}, {0.02f, 0.05f, 0.02f, 0.42f});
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
  // The lambda captures copies, not references: it runs when an icon is made, after the arguments
  // of this call are gone.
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
  // Raising the centre by half the height rests the box on the root's origin: the coin pile's box,
  // 0.6 high, is centred at 0.3 and reaches from 0 to 0.6.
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
    // a heap of coins: a stack in the middle, a few lying round it, one leaning on the stack
    const glm::vec4 rim = kGold * glm::vec4(0.85f, 0.78f, 0.6f, 1);
    // Each coin is 0.07 thick and sits 0.07 above the last, at 0.10, 0.17, 0.24 and 0.31, so the
    // stack has no gaps. Even coins get the darker rim colour, which keeps the layers apart to the
    // eye.
    for (int k = 0; k < 4; ++k)
      AddShape(Child(w, root, "Coin_" + std::to_string(k), {0.02f * (k % 2), 0.1f + 0.07f * k, -0.01f * k}),
               ShapeKind::Cylinder, {0.34f, 0.07f, 0.34f}, k % 2 ? kGold : rim);
    const glm::vec3 around[] = {{0.26f, 0.07f, 0.12f}, {-0.24f, 0.07f, 0.14f}, {0.08f, 0.07f, -0.26f},
                                {-0.18f, 0.07f, -0.18f}};
    // The tilt changes with k, from 0 and 8 degrees about X and Z for the first coin to 18 and -7
    // for the last, so no two lie alike. The count must match the entries of around.
    for (int k = 0; k < 4; ++k)
      AddShape(Turned(Child(w, root, "Loose_" + std::to_string(k), around[k]), {6.0f * k, 0, 8.0f - 5.0f * k}),
               ShapeKind::Cylinder, {0.30f, 0.06f, 0.30f}, kGold);
    AddShape(Turned(Child(w, root, "Leaning", {0.2f, 0.22f, -0.02f}), {0, 0, 62}), ShapeKind::Cylinder,
             {0.30f, 0.06f, 0.30f}, kGold);
    Shadow(w, root, 0.9f, 0.8f);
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
    AddShape(Child(w, gems, "Gem_0", {-0.12f, 0.26f, 0}), ShapeKind::Gem, {0.30f, 0.40f, 0.30f}, kGem);
    AddShape(Turned(Child(w, gems, "Gem_1", {0.15f, 0.2f, 0.06f}), {0, 30, -20}), ShapeKind::Gem, {0.24f, 0.32f, 0.24f},
             {0.85f, 0.55f, 1.0f, 1});
    AddShape(Turned(Child(w, gems, "Gem_2", {0.02f, 0.16f, -0.16f}), {20, 0, 10}), ShapeKind::Gem, {0.20f, 0.26f, 0.20f},
             {0.55f, 0.25f, 0.85f, 1});
    // On the root, not under Gems, so the shadow neither turns nor bobs with the crystals.
    Shadow(w, root, 0.75f, 0.7f);
    return root;
  });
}

// The chest's collector sits on its model, so the model's collider is the one taps reach and the
// one switched off once the chest is paid.
engine::PrefabRef MakeChestPrefab() {
  return std::make_shared<engine::Prefab>("Chest", [](World& w) {
    // The chest does not go through PickupRoot: its collider and Collect3D sit on Model, one level
    // down, and neither the trigger flag nor the collectors' mask is set here. It also hands its
    // collector an animator, which the piles do not.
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
    AddShape(Child(w, visual, "Body", {0, 0.32f, 0}), ShapeKind::Box, {1.1f, 0.64f, 0.8f}, kWood);
    for (float x : {-0.4f, 0.4f})
      AddShape(Child(w, visual, "Band", {x, 0.33f, 0}), ShapeKind::Box, {0.1f, 0.66f, 0.82f}, kGold);
    AddShape(Child(w, visual, "Rim", {0, 0.64f, 0}), ShapeKind::Box, {1.14f, 0.06f, 0.84f}, kGold);
    GameObject* lid = Child(w, visual, "Lid", {0, 0.67f, 0});
    // The cylinder's length runs along Y, so the quarter turn about Z lays it across the chest:
    // 0.56 by 1.1 by 0.8 becomes 1.1 wide, 0.56 high and 0.8 deep, matching the body's width and
    // depth.
    AddShape(Turned(Child(w, lid, "Dome", {0, 0.02f, 0}), {0, 0, 90}), ShapeKind::Cylinder, {0.56f, 1.1f, 0.8f}, kWood);
    AddShape(Child(w, visual, "Lock", {0, 0.56f, -0.42f}), ShapeKind::Box, {0.18f, 0.22f, 0.06f}, kGold);
    AddShape(Child(w, visual, "Keyhole", {0, 0.54f, -0.455f}), ShapeKind::Sphere, {0.05f, 0.07f, 0.02f},
             {0.1f, 0.07f, 0.04f, 1});
    for (int k = 0; k < 3; ++k)
      AddShape(Child(w, visual, "Glint" + std::to_string(k), {-0.25f + 0.25f * k, 0.72f, -0.1f}), ShapeKind::Gem,
               {0.14f, 0.18f, 0.14f}, k == 1 ? kGem : kGold);
    Shadow(w, root, 1.5f, 1.1f);
    return root;
  });
}

engine::PrefabRef MakeHomeIndicatorPrefab(bool withUpgradeButton) {
  return std::make_shared<engine::Prefab>("HomeIndicator", [withUpgradeButton](World& w) {
    GameObject* root = Ui(w, "HomeIndicator", nullptr, {56, 56});
    auto* ring = root->AddComponent<CircleProgress>();
    // Home::SetCurrentIndicator looks for the upgrade button on child 0 and the yield label in
    // child 1, so these two are created before the ring and the power text.
    if (withUpgradeButton) {
      engine::Button* b = UiButton(w, "HomeUpgradeBTN", root, {96, 40}, {0, -62}, kGreen, "button");
      UiText(w, "PriceTXT", &b->gameObject(), {96, 40}, {0, 0}, "0", 22);
      GameObject* yield = &UiImage(w, "Yield", root, {80, 30}, {0, 56}, kDark, "panel")->gameObject();
      UiText(w, "YieldTXT", yield, {80, 30}, {0, 0}, "0", 20);
    } else {
      // The empty slots keep the indices right. Without them the ring would be child 0 and
      // PowerText child 1, and Home would take PowerText for its yield label and write the yield
      // into the middle of the ring.
      Ui(w, "UpgradeSlot", root, {1, 1});
      Ui(w, "YieldSlot", root, {1, 1});
    }
    auto* image = UiImage(w, "Progress", root, {56, 56}, {0, 0}, kGold, "ring");
    image->fillMethod = engine::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillAmount = 0;
    // Hidden until there is progress to show; Home::SetHelth enables the image when it writes a
    // fill.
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
  // a cottage: stone footing, plastered walls, a red gable roof with a chimney, a door and two windows
  AddShape(Child(world, root, "Footing", {0, 0.08f, 0}), ShapeKind::Box, {1.7f, 0.16f, 1.5f}, kStone);
  AddShape(Child(world, root, "Walls", {0, 0.58f, 0}), ShapeKind::Box, {1.5f, 0.9f, 1.3f}, kPlaster);
  // the ridge runs front to back: the gable with its door faces the board's player
  AddShape(Turned(Child(world, root, "Roof", {0, 1.38f, 0}), {0, 90, 0}), ShapeKind::Wedge, {1.62f, 0.75f, 1.8f}, kRoofRed);
  // The quarter turn about Y swaps width and depth, so this wedge's 1.3 by 1.5 comes out 1.5 wide
  // and 1.3 deep, flush with the walls, while the roof's 1.62 by 1.8 overhangs them by about 0.15
  // on each side.
  AddShape(Turned(Child(world, root, "Gable", {0, 1.27f, 0}), {0, 90, 0}), ShapeKind::Wedge, {1.3f, 0.55f, 1.5f}, kPlaster);
  AddShape(Child(world, root, "Chimney", {0.5f, 1.6f, 0.3f}), ShapeKind::Box, {0.22f, 0.6f, 0.22f}, kStone);
  // The walls' front face is at z -0.65. The door, 0.04 thick and centred at -0.66, stands 0.03
  // proud of it; moved much further back it would vanish inside the wall.
  AddShape(Child(world, root, "Door", {0, 0.42f, -0.66f}), ShapeKind::Box, {0.36f, 0.62f, 0.04f}, kWood);
  AddShape(Child(world, root, "Knob", {0.1f, 0.42f, -0.69f}), ShapeKind::Sphere, glm::vec3(0.05f), kGold);
  for (float x : {-0.48f, 0.48f}) {
    AddShape(Child(world, root, "Window", {x, 0.66f, -0.66f}), ShapeKind::Box, {0.28f, 0.28f, 0.03f}, kWindow);
    AddShape(Child(world, root, "Sill", {x, 0.5f, -0.68f}), ShapeKind::Box, {0.34f, 0.05f, 0.06f}, kWood);
  }
  Shadow(world, root, 2.4f, 2.1f);
  GameObject* anchor = world.CreateObject("IndicatorPos", &root->transform());
  // setPosition takes the point as the caller gives it, not as an offset from the home, which is
  // why Child with its local position is not used here.
  anchor->transform().setPosition(indicatorAnchor);
  auto* home = root->AddComponent<Home>();
  home->IndicatorPos = &anchor->transform();
  home->ArchiveCoins = yield;
  home->Speed = speed;
  return root;
}

// The mill's production panel sits on the mill's own front, no wider than the building, so it covers
// no cell a knight stands on: a start button until the mill runs, then the cycle's bar with its yield,
// the collect button when a cycle is done, and the upgrade (coin and price) and automation (gem)
// buttons under it.
engine::PrefabRef MakeMillPanelPrefab(int millIndex, std::optional<float> progressTime, int32_t yield,
                                      int32_t upgradeCost) {
  // Index, yield and price are captured by value and become part of the template, so each mill
  // needs a template of its own.
  const std::string name = "Mill" + std::to_string(millIndex);
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    GameObject* root = Ui(w, name, nullptr, {124, 84});
    auto* panel = root->AddComponent<TrainIndicator>();
    panel->MillIndex = millIndex;
    panel->ProgressTime = progressTime.value_or(10.0f);
    panel->CoinsArchive = yield;
    panel->UpdateCoinCost = upgradeCost;

    // Centred and 42 high, the start button spans -21 to 21 and overlaps both the bar above (16 to
    // 40) and the buttons below (-41 to -15), so it has to take their place rather than appear
    // with them.
    engine::Button* activate = UiButton(w, "ActivateBTN", root, {112, 42}, {0, 0}, kGreen, "button");
    UiText(w, "Label", &activate->gameObject(), {100, 36}, {0, 0}, "Start", 22);
    panel->ActivateBTN = activate;
    panel->ActivatePanel = &activate->gameObject();

    GameObject* progress = &UiImage(w, "ProgressPanel", root, {120, 24}, {0, 28}, kDark, "panel")->gameObject();
    auto* bar = UiImage(w, "ProgressIMG", progress, {114, 18}, {0, 0}, kGold, "bar");
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0;
    panel->ProgressIMG = bar;
    UiImage(w, "CoinIcon", progress, {16, 16}, {-20, 0}, kWhite, "coin");
    panel->m_ArchiveCoinTXT = UiText(w, "YieldTXT", progress, {50, 22}, {16, 0}, "0", 17);

    engine::Button* coins = UiButton(w, "CoinsBTN", root, {84, 28}, {0, 0}, kGold, "button");
    // FlyFrom has to stay the button's first child, so it is created before the label.
    Ui(w, "FlyFrom", &coins->gameObject(), {1, 1});
    UiText(w, "Label", &coins->gameObject(), {78, 24}, {0, 0}, "Collect", 17);
    panel->CoinsBTN = coins;

    engine::Button* upgrade = UiButton(w, "UpdateCoinBTN", root, {60, 26}, {-31, -28}, kBlue, "button");
    panel->m_UpdateArchiveCostTXT = UiText(w, "PriceTXT", &upgrade->gameObject(), {36, 22}, {9, 0}, "0", 15);
    UiImage(w, "CoinIcon", &upgrade->gameObject(), {14, 14}, {-20, 0}, kGold, "coin");
    panel->UpdateCoinBTN = upgrade;

    engine::Button* automate = UiButton(w, "AutomationBTN", root, {60, 26}, {31, -28}, kGem, "auto_off");
    UiImage(w, "GemIcon", &automate->gameObject(), {14, 14}, {-19, 0}, kWhite, "gem");
    UiText(w, "Label", &automate->gameObject(), {38, 22}, {8, 0}, "Auto", 15);
    panel->AutomationBTN = automate;
    panel->AutoON = "auto_on";
    return root;
  });
}

// Both looks of the mill hang under one root at the same spot. The main parts scale with size,
// while poles and planks keep a fixed thickness. The panel template carries its own MillIndex, so
// the caller has to make it for the same index as is passed here.
GameObject* BuildMill(World& world, int millIndex, glm::vec3 position, glm::vec3 size, glm::vec3 indicatorAnchor,
                      engine::PrefabRef circleIndicator, engine::PrefabRef panel, float startHealth,
                      engine::Transform* parent) {
  GameObject* root = world.CreateObject("Mill_" + std::to_string(millIndex), parent);
  root->transform().setPosition(position);

  // Locked: the mill still to be built, a low stone base under scaffolding, planks and a crate.
  GameObject* locked = Child(world, root, "LockMill");
  const glm::vec4 pole{0.62f, 0.45f, 0.26f, 1};
  AddShape(Child(world, locked, "Base", {0, 0.15f, 0}), ShapeKind::Box, {size.x * 0.92f, 0.3f, size.z * 0.9f}, kStone);
  // The poles are 1.1 times size.y tall and centred at half of that, so they stand on the ground:
  // for a size.y of 2 they run from 0 to 2.2, a little above the upper planks at 2.
  for (float x : {-0.45f, 0.45f})
    for (float z : {-0.42f, 0.42f})
      AddShape(Child(world, locked, "Pole", {x * size.x, size.y * 0.55f, z * size.z}), ShapeKind::Box,
               {0.07f, size.y * 1.1f, 0.07f}, pole);
  for (float y : {0.55f, 1.0f})
    for (float z : {-0.44f, 0.44f})
      AddShape(Child(world, locked, "Plank", {0, size.y * y, z * size.z}), ShapeKind::Box, {size.x * 0.96f, 0.06f, 0.1f},
               kWood);
  AddShape(Turned(Child(world, locked, "Brace", {0, size.y * 0.55f, -0.44f * size.z}), {0, 0, 32}), ShapeKind::Box,
           {size.x * 0.95f, 0.05f, 0.05f}, pole);
  AddShape(Child(world, locked, "Crate", {size.x * 0.2f, 0.45f, 0}), ShapeKind::Box, {0.34f, 0.3f, 0.34f}, kWood);
  Shadow(world, locked, size.x * 1.25f, size.z * 1.5f);

  // Unlocked: a stone-and-plaster mill house with a blue gable roof and a water wheel at its side
  // that turns while a production cycle runs.
  GameObject* unlocked = Child(world, root, "UnlockMill");
  AddShape(Child(world, unlocked, "Footing", {0, 0.1f, 0}), ShapeKind::Box, {size.x * 0.9f, 0.2f, size.z * 0.95f}, kStone);
  AddShape(Child(world, unlocked, "Walls", {0, size.y * 0.42f, 0}), ShapeKind::Box,
           {size.x * 0.78f, size.y * 0.7f, size.z * 0.8f}, kPlaster);
  // The roof starts a little below the top of the walls, so no gap shows between them: with a
  // size.y of 2 the walls end at 1.54 and the roof begins at 1.45.
  AddShape(Child(world, unlocked, "Roof", {0, size.y * 0.95f, 0}), ShapeKind::Wedge, {size.x * 0.9f, size.y * 0.45f, size.z * 1.02f},
           kRoofBlue);
  AddShape(Child(world, unlocked, "Door", {0, 0.36f, -size.z * 0.41f}), ShapeKind::Box, {0.3f, 0.46f, 0.04f}, kWood);
  // Tilt and spin are kept on separate objects. Wheel holds the quarter turn that points the axle
  // out of the mill's side, and Spin inside it does the turning, so the rotation leaves the tilt
  // alone.
  GameObject* wheel = Child(world, unlocked, "Wheel", {size.x * 0.44f, size.y * 0.42f, -size.z * 0.1f});
  wheel->transform().setLocalRotation(engine::Euler({0, 0, 90}));
  GameObject* spin = Child(world, wheel, "Spin");
  auto* turn = spin->AddComponent<AnimateObject>();
  // The wheel starts still with its speed already set; MillWheel receives the pointer to this
  // component below.
  turn->rotate = false;
  turn->rotateSpeed = 60;
  auto* wheelTurn = wheel->AddComponent<MillWheel>();
  wheelTurn->MillIndex = millIndex;
  wheelTurn->Spin = turn;
  AddShape(spin, ShapeKind::Torus, {0.9f, 0.5f, 0.9f}, kWood);
  // Each bar passes through the hub, so four of them at 0, 45, 90 and 135 degrees look like eight
  // spokes.
  for (int k = 0; k < 4; ++k)
    AddShape(Turned(Child(world, spin, "Spoke", {0, 0, 0}), {0, 45.0f * k, 0}), ShapeKind::Box, {0.74f, 0.05f, 0.07f}, pole);
  AddShape(Child(world, spin, "Hub", {0, 0, 0}), ShapeKind::Cylinder, {0.14f, 0.12f, 0.14f}, kStone);
  Shadow(world, unlocked, size.x * 1.2f, size.z * 1.4f);
  // A mill starts locked. Both models are built up front and Train holds a pointer to each, so no
  // building work is left for the moment of unlocking.
  unlocked->SetActive(false);

  // Dust hangs on the root, outside both models, so hiding either of them does not hide it.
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
  // This is Train's field for the panel template, not the component of the same name that sits on
  // the panel.
  train->TrainIndicator = std::move(panel);
  train->StartHelth = startHealth;
  train->CurrentHelth = startHealth;
  return root;
}

CollectionManager* BuildCollectionManager(World& world, GameObject* coinCounter, GameObject* gemCounter,
                                          engine::Transform* parent) {
  GameObject* root = world.CreateObject("CollectionManager", parent);
  auto* cm = root->AddComponent<CollectionManager>();
  // These two are flat UI icons, while the World3D fields below take the pickups that lie on the
  // board.
  cm->CoinPrefab = MakeCoinIconPrefab();
  cm->GemPrefab = MakeGemIconPrefab();
  cm->CoinParent = coinCounter;
  cm->GemParent = gemCounter;
  cm->World3DCoinPrefab = MakeCoinPilePrefab();
  cm->World3DGemsPrefab = MakeGemPilePrefab();
  cm->World3DChestPrefab = MakeChestPrefab();
  return cm;
}
