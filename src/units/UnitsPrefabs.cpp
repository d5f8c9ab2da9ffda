#include "units/UnitsPrefabs.h"

#include <array>
#include <string>

#include "board/GridHelper.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Shape.h"
#include "engine/UI.h"
#include "units/CircleProgress.h"
#include "units/Crystal.h"
#include "units/Egg_anim.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"

using engine::GameObject;
using engine::ShapeKind;
using engine::World;

namespace {

GameObject* Child(World& w, GameObject* parent, const std::string& name, glm::vec3 local = glm::vec3(0)) {
  GameObject* go = w.CreateObject(name, &parent->transform());
  go->transform().setLocalPosition(local);
  return go;
}

void AddShape(GameObject* go, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  go->AddComponent<engine::Shape>(kind, size, color);
}

// A knight's look for one power: a body, a head and a plume that get bigger and brighter with power.
struct KnightLook {
  glm::vec4 body;
  glm::vec4 trim;
  float height;
};
constexpr std::array<KnightLook, kHeroVisualCount> kKnightLooks{{
    {{0.55f, 0.60f, 0.68f, 1}, {0.80f, 0.25f, 0.20f, 1}, 0.80f},  // iron
    {{0.30f, 0.50f, 0.85f, 1}, {0.95f, 0.85f, 0.30f, 1}, 0.88f},  // blue
    {{0.25f, 0.70f, 0.35f, 1}, {0.95f, 0.95f, 0.95f, 1}, 0.96f},  // green
    {{0.65f, 0.30f, 0.80f, 1}, {0.95f, 0.70f, 0.20f, 1}, 1.04f},  // purple
    {{0.95f, 0.78f, 0.20f, 1}, {0.85f, 0.15f, 0.15f, 1}, 1.12f},  // gold
}};

GameObject* BuildKnightVisual(World& w, GameObject* root, int power) {
  const KnightLook& look = kKnightLooks[power - 1];
  GameObject* visual = Child(w, root, "Visual_" + std::to_string(power));
  visual->AddComponent<engine::Animator>();
  // The visual node itself stays at the knight's origin (its pose is reset every frame);
  // the shapes sit on children above the ground.
  const float h = look.height;
  const float width = 0.40f + 0.03f * static_cast<float>(power);
  AddShape(Child(w, visual, "Body", {0, h * 0.35f, 0}), ShapeKind::Capsule, {width, h * 0.7f, width}, look.body);
  AddShape(Child(w, visual, "Head", {0, h * 0.82f, 0}), ShapeKind::Sphere, glm::vec3(width * 0.7f), look.body);
  AddShape(Child(w, visual, "Plume", {0, h * 1.02f, 0}), ShapeKind::Cone, {0.12f, 0.22f, 0.12f}, look.trim);
  AddShape(Child(w, visual, "Sword", {width * 0.6f, h * 0.45f, 0.1f}), ShapeKind::Box, {0.06f, 0.5f, 0.06f},
           {0.85f, 0.85f, 0.9f, 1});
  visual->SetActive(power == 1);
  return visual;
}

GameObject* BuildAnimatedBody(World& w, const std::string& name, ShapeKind kind, glm::vec3 size, glm::vec4 color,
                              glm::vec4 accent) {
  GameObject* root = w.CreateObject(name);
  root->AddComponent<engine::Animator>();
  AddShape(Child(w, root, "Body", {0, size.y * 0.5f, 0}), kind, size, color);
  AddShape(Child(w, root, "Eyes", {0, size.y * 0.75f, size.z * 0.45f}), ShapeKind::Box, {size.x * 0.6f, 0.08f, 0.05f},
           accent);
  return root;
}

engine::PrefabRef MonsterVariant(const std::string& name, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    return BuildAnimatedBody(w, name, kind, size, color, {1.0f, 0.9f, 0.2f, 1});
  });
}

engine::PrefabRef DragonVariant(const std::string& name, glm::vec4 color) {
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    GameObject* root = BuildAnimatedBody(w, name, ShapeKind::Capsule, {1.0f, 1.2f, 1.6f}, color, {1, 0.5f, 0.1f, 1});
    AddShape(Child(w, root, "Head", {0, 1.4f, 0.7f}), ShapeKind::Sphere, glm::vec3(0.55f), color);
    AddShape(Child(w, root, "WingL", {-0.8f, 1.0f, 0}), ShapeKind::Box, {0.9f, 0.05f, 0.7f}, color * 0.8f);
    AddShape(Child(w, root, "WingR", {0.8f, 1.0f, 0}), ShapeKind::Box, {0.9f, 0.05f, 0.7f}, color * 0.8f);
    return root;
  });
}

GameObject* UiObject(World& w, const std::string& name, GameObject* parent, glm::vec2 size) {
  GameObject* go = w.CreateObject(name, parent ? &parent->transform() : nullptr);
  go->AddComponent<engine::RectUI>()->size = size;
  return go;
}

}  // namespace

engine::PrefabRef MakeMergeParticlePrefab() {
  return std::make_shared<engine::Prefab>("PS_Merge", [](World& w) {
    GameObject* root = w.CreateObject("PS_Merge");
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->duration = 1.0f;
    ps->playOnStart = true;
    ps->color = {1.0f, 0.9f, 0.4f, 1};
    return root;
  });
}

engine::PrefabRef MakeHeroPrefab(int templatePower) {
  engine::PrefabRef burst = MakeMergeParticlePrefab();
  return std::make_shared<engine::Prefab>("Player", [templatePower, burst](World& w) {
    GameObject* root = w.CreateObject("Player");
    auto* hero = root->AddComponent<Hero>();
    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->size = {0.8f, 1.2f, 0.8f};
    collider->center = {0, 0.6f, 0};
    hero->m_Collider = collider;
    hero->HeroPower = templatePower;
    hero->PS_Merge = burst;
    for (int p = 1; p <= kHeroVisualCount; ++p) hero->m_PlayersVisuals.push_back(BuildKnightVisual(w, root, p));
    GameObject* outline = Child(w, root, "OutLine", {0, 0.02f, 0});
    AddShape(outline, ShapeKind::Quad, {1.1f, 1.1f, 1}, {1.0f, 0.95f, 0.3f, 0.8f});
    outline->SetActive(false);
    hero->OutLine = outline;
    return root;
  });
}

engine::PrefabRef MakeEnemyPrefab() {
  return std::make_shared<engine::Prefab>("Enemy", [](World& w) {
    GameObject* root = w.CreateObject("Enemy");
    auto* enemy = root->AddComponent<Enemy>();
    GameObject* egg = Child(w, root, "Egg", {0, 0.4f, 0});
    AddShape(egg, ShapeKind::Sphere, {0.6f, 0.8f, 0.6f}, {0.95f, 0.92f, 0.80f, 1});
    AddShape(Child(w, egg, "Spots", {0, 0.1f, 0.25f}), ShapeKind::Sphere, glm::vec3(0.18f), {0.6f, 0.4f, 0.7f, 1});
    egg->AddComponent<engine::Animator>();
    egg->AddComponent<Egg_anim>();
    GameObject* placeholder = Child(w, root, "Monster");
    placeholder->SetActive(false);
    GameObject* burst = Child(w, root, "ParicaleEgg", {0, 0.4f, 0});
    auto* ps = burst->AddComponent<engine::ParticleSystem>();
    ps->duration = 0.5f;
    ps->color = {1.0f, 1.0f, 0.8f, 1};
    burst->SetActive(false);
    GameObject* anchor = Child(w, root, "PowerIndcatorPos", {0, 1.4f, 0});

    enemy->Egg = egg;
    enemy->Monster = placeholder;
    enemy->ParicaleEgg = burst;
    enemy->PowerIndcatorPos = &anchor->transform();
    enemy->HelthIndicatorPos = &anchor->transform();
    enemy->ENV1Monsters = {MonsterVariant("Slime", ShapeKind::Sphere, {0.8f, 0.6f, 0.8f}, {0.3f, 0.8f, 0.3f, 1}),
                           MonsterVariant("Goblin", ShapeKind::Capsule, {0.5f, 0.9f, 0.5f}, {0.5f, 0.7f, 0.2f, 1})};
    enemy->ENV2Monsters = {MonsterVariant("Beetle", ShapeKind::Box, {0.8f, 0.5f, 0.9f}, {0.6f, 0.35f, 0.15f, 1}),
                           MonsterVariant("Mushroom", ShapeKind::Cone, {0.7f, 0.9f, 0.7f}, {0.8f, 0.2f, 0.25f, 1})};
    enemy->ENV3Monsters = {MonsterVariant("Wisp", ShapeKind::Sphere, {0.6f, 0.8f, 0.6f}, {0.4f, 0.6f, 0.95f, 1}),
                           MonsterVariant("Golem", ShapeKind::Box, {0.8f, 1.0f, 0.7f}, {0.5f, 0.5f, 0.55f, 1})};
    return root;
  });
}

engine::PrefabRef MakeCrystalPrefab() {
  return std::make_shared<engine::Prefab>("Crystal", [](World& w) {
    GameObject* root = w.CreateObject("Crystal");
    auto* crystal = root->AddComponent<Crystal>();
    GameObject* visual = Child(w, root, "Visual", {0, 0.45f, 0});
    AddShape(visual, ShapeKind::Cone, {0.6f, 0.9f, 0.6f}, {0.35f, 0.85f, 0.95f, 1});
    AddShape(Child(w, visual, "Shard", {0.25f, -0.15f, 0.1f}), ShapeKind::Cone, {0.25f, 0.5f, 0.25f},
             {0.55f, 0.95f, 1.0f, 1});
    GameObject* anchor = Child(w, root, "PowerIndcatorPos", {0, 1.3f, 0});
    crystal->PowerIndcatorPos = &anchor->transform();
    crystal->HelthIndicatorPos = &anchor->transform();
    return root;
  });
}

engine::PrefabRef MakeGatePrefab() {
  return std::make_shared<engine::Prefab>("Gate", [](World& w) {
    GameObject* root = w.CreateObject("Gate");
    auto* monster = root->AddComponent<Monster>();
    GameObject* placeholder = Child(w, root, "Dragon");
    monster->MonsterAnimator = placeholder->AddComponent<engine::Animator>();
    AddShape(Child(w, placeholder, "Body", {0, 0.6f, 0}), ShapeKind::Capsule, {1.0f, 1.2f, 1.6f},
             {0.6f, 0.2f, 0.2f, 1});
    GameObject* death = Child(w, root, "DethParticle", {0, 0.8f, 0});
    auto* ps = death->AddComponent<engine::ParticleSystem>();
    ps->duration = 1.5f;
    ps->color = {1.0f, 0.5f, 0.1f, 1};
    monster->DethParticle = ps;
    GameObject* anchor = Child(w, root, "HelthIndicatorPos", {0, 2.2f, 0});
    monster->HelthIndicatorPos = &anchor->transform();
    monster->ENVsCharecters = {DragonVariant("Dragon_Green", {0.2f, 0.6f, 0.25f, 1}),
                               DragonVariant("Dragon_Red", {0.75f, 0.15f, 0.12f, 1}),
                               DragonVariant("Dragon_Blue", {0.2f, 0.35f, 0.8f, 1})};
    return root;
  });
}

engine::PrefabRef MakeCircleIndicatorPrefab() {
  return std::make_shared<engine::Prefab>("CircleIndicator", [](World& w) {
    GameObject* root = UiObject(w, "CircleIndicator", nullptr, {64, 64});
    auto* ring = root->AddComponent<CircleProgress>();
    GameObject* progress = UiObject(w, "Progress", root, {64, 64});
    auto* image = progress->AddComponent<engine::Image>();
    image->sprite = "ring";
    image->color = {0.9f, 0.2f, 0.2f, 1};
    image->fillMethod = engine::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillAmount = 1;
    image->setEnabled(false);  // the ring shows from the first damage on
    GameObject* label = UiObject(w, "PowerText", root, {40, 32});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 26;
    ring->m_ProgressImage = image;
    ring->m_PowerText = text;
    return root;
  });
}

engine::PrefabRef MakePlayerIndicatorPrefab() {
  return std::make_shared<engine::Prefab>("PlayerHelthIndicator", [](World& w) {
    // The indicator stands at the knight's feet on screen; its badge floats above the knight's head.
    constexpr glm::vec2 kAboveHead{0, 62};
    GameObject* root = UiObject(w, "PlayerHelthIndicator", nullptr, {44, 44});
    GameObject* backObj = UiObject(w, "Back", root, {40, 40});
    backObj->GetComponent<engine::RectUI>()->anchoredPosition = kAboveHead;
    auto* back = backObj->AddComponent<engine::Image>();
    back->sprite = "circle";
    back->color = {0.15f, 0.2f, 0.35f, 0.85f};
    GameObject* textObj = UiObject(w, "PowerText", root, {40, 32});
    textObj->GetComponent<engine::RectUI>()->anchoredPosition = kAboveHead;
    auto* text = textObj->AddComponent<engine::Text>();
    text->fontSize = 24;
    text->text = "1";
    return root;
  });
}

void SetUnitTemplates(GridHelper& grid, int knightTemplatePower) {
  grid.PlayerPrefab = MakeHeroPrefab(knightTemplatePower);
  grid.EnemyPrefab = MakeEnemyPrefab();
  grid.CrystelPrefab = MakeCrystalPrefab();
  grid.GatePrefab = MakeGatePrefab();
  grid.CircleIndicator = MakeCircleIndicatorPrefab();
  grid.PlayerHelthIndicator = MakePlayerIndicatorPrefab();
}
