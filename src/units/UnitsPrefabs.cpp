/*
 * Builds the units' models and indicators in code, from simple shapes, and gives them to the board
 * as prefabs. A Make function returns a prefab holding a lambda; running it creates the root
 * object, adds the components and fills the pointers the unit's own code works through. Knight
 * models, creatures and dragons are prefabs held by other prefabs, so making a unit does not build
 * its possible looks. Parts that do not move apart mostly share one ShapeGroup, while the dragon
 * is a tree of child objects. SetUnitTemplates puts the results where UnitSpawner reads them.
 */
#include "units/UnitsPrefabs.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/Palette.h"
#include "board/GridHelper.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Shape.h"
#include "engine/ShapeGroup.h"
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

// The place is relative to the parent, so a child of a turned object, such as the web on a
// dragon's wing, turns along with it.
GameObject* Child(World& w, GameObject* parent, const std::string& name, glm::vec3 local = glm::vec3(0)) {
  GameObject* go = w.CreateObject(name, &parent->transform());
  go->transform().setLocalPosition(local);
  return go;
}

void AddShape(GameObject* go, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  go->AddComponent<engine::Shape>(kind, size, color);
}

// Grows the parts of a group about its object's origin, as Grow grows child objects.
void GrowParts(GameObject* go, float k) {
  if (auto* group = go->GetComponent<engine::ShapeGroup>())
    for (engine::ShapePart& p : group->parts) {
      // A part hung from another has its place relative to that one, so scaling each part once is
      // enough: a blade 0.24 above its grip ends up 0.312 above it at a factor of 1.3.
      p.position *= k;
      p.size *= k;
    }
}

// Grows a built model about its origin: every part's place and size (turns are kept).
void Grow(GameObject* root, float k) {
  // The root's group is scaled here, but a Shape on the root itself is not: the loop below resizes
  // those of the children. A model with a Shape on its root would keep that one at its old size.
  GrowParts(root, k);
  engine::Transform& t = root->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::Transform* c = t.child(i);
    c->setLocalPosition(c->localPosition() * k);
    if (auto* shape = c->gameObject().GetComponent<engine::Shape>()) shape->size *= k;
    // Offsets are local and the transforms' own scale is left alone, so the factor does not build
    // up with depth: a grandchild's offset is multiplied once, like a child's.
    Grow(&c->gameObject(), k);
  }
}

// A contact shadow lying on the board under a unit.
void Shadow(World& w, GameObject* parent, float width, float depth) {
  AddShape(Child(w, parent, "Shadow", {0, 0.075f, 0}), ShapeKind::Blob, {width, 0.01f, depth}, {0.02f, 0.05f, 0.02f, 0.42f});
}
// Same height, thickness and colour as Shadow, but as a part of an existing group instead of an
// object of its own. A change to one needs the same change in the other if the shadows are to
// match.
void ShadowPart(engine::ShapeGroup* group, float width, float depth) {
  group->Add("Shadow", ShapeKind::Blob, {0, 0.075f, 0}, {width, 0.01f, depth}, {0.02f, 0.05f, 0.02f, 0.42f});
}

// A knight's look for one power: the armour's colour, the trim, and what the tier adds (a shield
// from power 2, a cape from 3, a crest on the helmet from 4, a crown-gold helmet at 5).
struct KnightLook {
  glm::vec4 armour;
  glm::vec4 trim;
  // Body, legs and head are placed and sized as fractions of this, before the model is grown: 0.82
  // becomes about 1.07 at a scale of 1.3.
  float height;
};
// The entry for a power is at power - 1. The array takes its length from kHeroVisualCount, so
// raising that count without adding a row leaves a look that is all zeros, with height 0; a row
// too many does not compile.
constexpr std::array<KnightLook, kHeroVisualCount> kKnightLooks{{
    {{0.62f, 0.65f, 0.70f, 1}, {0.55f, 0.36f, 0.20f, 1}, 0.82f},  // iron and leather
    {{0.28f, 0.50f, 0.90f, 1}, {0.95f, 0.85f, 0.35f, 1}, 0.90f},  // blue
    {{0.22f, 0.68f, 0.34f, 1}, {0.96f, 0.96f, 0.96f, 1}, 0.98f},  // green
    {{0.62f, 0.30f, 0.85f, 1}, {0.98f, 0.72f, 0.22f, 1}, 1.06f},  // purple
    {{0.98f, 0.78f, 0.22f, 1}, {0.85f, 0.12f, 0.14f, 1}, 1.16f},  // gold
}};
constexpr float kKnightScale = 1.3f;
using namespace palette;

GameObject* BuildKnightVisual(World& w, int power) {
  // Power must lie between 1 and kHeroVisualCount, the range KnightVisuals runs through, as it
  // indexes the table directly.
  const KnightLook& look = kKnightLooks[power - 1];
  GameObject* visual = w.CreateObject("Visual_" + std::to_string(power));
  visual->AddComponent<engine::Animator>();
  // The visual node itself stays at the knight's origin (its pose is reset every frame);
  // the shapes sit above the ground. The knight faces +z (toward the targets). Nothing in it moves
  // apart from the whole: one group of parts, the blade and the shield's face hung from their grips.
  const float h = look.height;
  // Higher tiers are broader as well as taller: 0.39 at power 1, 0.51 at power 5. Widths and
  // sideways offsets below follow from this.
  const float wd = 0.36f + 0.03f * static_cast<float>(power);
  auto* body = visual->AddComponent<engine::ShapeGroup>();
  body->Add("LegL", ShapeKind::Capsule, {-wd * 0.22f, h * 0.12f, 0}, {wd * 0.30f, h * 0.26f, wd * 0.30f}, kDarkLeg);
  body->Add("LegR", ShapeKind::Capsule, {wd * 0.22f, h * 0.12f, 0}, {wd * 0.30f, h * 0.26f, wd * 0.30f}, kDarkLeg);
  body->Add("Body", ShapeKind::Capsule, {0, h * 0.40f, 0}, {wd, h * 0.46f, wd * 0.85f}, look.armour);
  body->Add("Belt", ShapeKind::Cylinder, {0, h * 0.30f, 0}, {wd * 1.02f, h * 0.05f, wd * 0.88f}, look.trim);
  body->Add("Head", ShapeKind::Sphere, {0, h * 0.74f, 0}, glm::vec3(wd * 0.72f), kSkin);
  const glm::vec4 helmet = power >= 5 ? look.armour : kSteel;
  body->Add("Helmet", ShapeKind::Sphere, {0, h * 0.80f, -0.01f}, {wd * 0.80f, wd * 0.58f, wd * 0.80f}, helmet);
  // Crest and plume share one centre, wd * 0.34 above the helmet's. The helmet's half height is wd
  // * 0.29, so either one rises from its top.
  if (power >= 4) {
    body->Add("Crest", ShapeKind::Wedge, {0, h * 0.80f + wd * 0.34f, -0.02f}, {0.06f, 0.16f, wd * 0.70f}, look.trim);
  } else {
    body->Add("Plume", ShapeKind::Cone, {0, h * 0.80f + wd * 0.34f, 0}, {0.10f, 0.18f, 0.10f}, look.trim);
  }
  // sword in the right hand, held forward
  const int sword = body->AddPivot("Sword", {wd * 0.62f, h * 0.42f, wd * 0.25f}, engine::Euler({35, 0, 0}));
  // Places under the pivot run along the tilted sword. Centre and half length grow together, so
  // the lower end stays at 0.02, the guard's centre, for every power: at power 5 the centre is
  // 0.30 and the length 0.56.
  body->Add("Blade", ShapeKind::Box, {0, 0.20f + 0.02f * power, 0}, {0.06f, 0.36f + 0.04f * power, 0.02f}, kSteel)
      .under(sword);
  body->Add("Guard", ShapeKind::Box, {0, 0.02f, 0}, {0.18f, 0.04f, 0.05f}, look.trim).under(sword);
  if (power >= 2) {
    // The index the shield is about to get, taken before it is added. A part added between this
    // line and the shield would leave the face hanging from the wrong part.
    const int shield = static_cast<int>(body->parts.size());
    // A cylinder's flat ends point up and down. The 90 degrees about x stand it upright so that
    // one end faces forward, and the -20 about y turn it a little aside.
    body->Add("Shield", ShapeKind::Cylinder, {-wd * 0.62f, h * 0.42f, wd * 0.12f},
              {0.34f + 0.02f * power, 0.05f, 0.40f + 0.02f * power}, look.trim)
        .turned(engine::Euler({90, -20, 0}));
    // In the shield's own frame y points out of its front. The face reaches 0.02 + 0.02 = 0.04
    // there against the shield's 0.025, so it stands out and leaves the trim as a rim.
    body->Add("Face", ShapeKind::Cylinder, {0, 0.02f, 0}, {0.26f + 0.02f * power, 0.04f, 0.30f + 0.02f * power},
              look.armour)
        .under(shield);
  }
  if (power >= 3) {
    // The cape hangs behind the body, on the -z side. Its colour is the armour's at 80 percent,
    // with a factor of 1 for alpha so that it stays opaque.
    body->Add("Cape", ShapeKind::Box, {0, h * 0.40f, -wd * 0.46f}, {wd * 0.62f, h * 0.46f, 0.04f},
              look.armour * glm::vec4(0.8f, 0.8f, 0.8f, 1))
        .turned(engine::Euler({-8, 0, 0}));
  }
  ShadowPart(body, 0.70f + 0.04f * power, 0.60f + 0.04f * power);
  // This has to come last: it scales the parts present now, and one added afterwards would keep
  // its unscaled size and place.
  Grow(visual, kKnightScale);  // a knight stands tall on its cell: it reads from far off
  return visual;
}

// The knight's models in ascending power order, each built only while a knight shows it.
std::shared_ptr<const std::vector<engine::PrefabRef>> KnightVisuals() {
  auto visuals = std::make_shared<std::vector<engine::PrefabRef>>();
  // The power is captured by value because the lambda runs long after the loop has ended. The
  // order matters too: index 0 holds power 1.
  for (int p = 1; p <= kHeroVisualCount; ++p)
    visuals->push_back(std::make_shared<engine::Prefab>("Visual_" + std::to_string(p),
                                                        [p](World& w) { return BuildKnightVisual(w, p); }));
  return visuals;
}

// Two big eyes on the face of a creature of that size, each a white with its pupil hung from it;
// creatures on the board face the player (-z).
void Eyes(engine::ShapeGroup* group, glm::vec3 size, float y) {
  // For a width of 0.8 the eyes sit 0.16 to either side, with a radius of 0.096. The pupil reaches
  // 0.072 + 0.048 = 0.12 forward from the eye's centre, so it shows in front of the white.
  for (float side : {-1.0f, 1.0f}) {
    const int eye = static_cast<int>(group->parts.size());
    group->Add(side < 0 ? "EyeL" : "EyeR", ShapeKind::Sphere, {side * size.x * 0.2f, y, -size.z * 0.42f},
               glm::vec3(size.x * 0.24f), kEyeWhite);
    group->Add("Pupil", ShapeKind::Sphere, {0, 0, -size.x * 0.09f}, glm::vec3(size.x * 0.12f), kPupil).under(eye);
  }
}

GameObject* BuildAnimatedBody(World& w, const std::string& name, ShapeKind kind, glm::vec3 size, glm::vec4 color,
                              glm::vec4 accent) {
  GameObject* root = w.CreateObject(name);
  root->AddComponent<engine::Animator>();
  // nothing in it moves apart from the whole creature: one group
  auto* body = root->AddComponent<engine::ShapeGroup>();
  // Raised by half its height, so the creature stands on its origin whatever its size.
  body->Add("Body", kind, {0, size.y * 0.5f, 0}, size, color);
  // The belly's front reaches size.z * 0.52 from the centre line, just past the body's 0.50, so a
  // patch mixed 35 percent towards white shows on the side facing the player.
  body->Add("Belly", ShapeKind::Sphere, {0, size.y * 0.38f, -size.z * 0.22f}, {size.x * 0.6f, size.y * 0.5f, size.z * 0.6f},
            glm::mix(color, glm::vec4(1), 0.35f));
  Eyes(body, size, size.y * 0.70f);
  body->Add("HornL", ShapeKind::Cone, {-size.x * 0.25f, size.y * 1.0f, 0}, {0.1f, 0.2f, 0.1f}, accent);
  body->Add("HornR", ShapeKind::Cone, {size.x * 0.25f, size.y * 1.0f, 0}, {0.1f, 0.2f, 0.1f}, accent);
  ShadowPart(body, size.x * 1.3f, size.z * 1.3f);
  return root;
}

engine::PrefabRef MonsterVariant(const std::string& name, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  // Everything is captured by copy, since the arguments are gone by the time the prefab is built.
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    return BuildAnimatedBody(w, name, kind, size, color, {1.0f, 0.9f, 0.5f, 1});
  });
}

// The gate dragon: a sitting body with a belly, a neck and a horned head looking at the board, two
// wings up and back, a tail curling round; it breathes while idle (its animator's pose).
engine::PrefabRef DragonVariant(const std::string& name, glm::vec4 color) {
  return std::make_shared<engine::Prefab>(name, [=](World& w) {
    GameObject* root = w.CreateObject(name);
    root->AddComponent<engine::Animator>();
    const glm::vec4 belly = glm::mix(color, glm::vec4(1.0f, 0.9f, 0.6f, 1), 0.55f);
    const glm::vec4 dark = color * glm::vec4(0.6f, 0.6f, 0.6f, 1);
    const glm::vec4 horn{0.96f, 0.92f, 0.80f, 1};
    AddShape(Child(w, root, "Body", {0, 0.75f, 0.05f}), ShapeKind::Sphere, {1.25f, 1.15f, 1.3f}, color);
    AddShape(Child(w, root, "Belly", {0, 0.68f, -0.32f}), ShapeKind::Sphere, {0.85f, 0.9f, 0.6f}, belly);
    // The sign mirrors each pair, -1 for left and 1 for right. In the wing's turn the yaw and roll
    // change sign with it, while the pitch of -15 is the same on both sides.
    for (float side : {-1.0f, 1.0f}) {
      AddShape(Child(w, root, side < 0 ? "LegL" : "LegR", {side * 0.48f, 0.22f, -0.25f}), ShapeKind::Sphere,
               {0.42f, 0.4f, 0.55f}, dark);
      GameObject* wing = Child(w, root, side < 0 ? "WingL" : "WingR", {side * 0.75f, 1.25f, 0.25f});
      wing->transform().setLocalRotation(engine::Euler({-15, side * 25, side * 35}));
      AddShape(wing, ShapeKind::Wedge, {0.05f, 0.95f, 1.15f}, dark);
      AddShape(Child(w, wing, "Web", {side * 0.02f, -0.06f, 0}), ShapeKind::Wedge, {0.03f, 0.80f, 0.95f},
               glm::mix(color, glm::vec4(1.0f, 0.6f, 0.3f, 1), 0.4f));
    }
    GameObject* neck = Child(w, root, "Neck", {0, 1.35f, -0.35f});
    neck->transform().setLocalRotation(engine::Euler({25, 0, 0}));
    AddShape(neck, ShapeKind::Capsule, {0.45f, 0.75f, 0.45f}, color);
    // The head is a child of the root, not of the neck, so the neck's 25 degrees do not tilt it.
    // Moving or turning the neck therefore means placing the head again by hand.
    GameObject* head = Child(w, root, "Head", {0, 1.78f, -0.58f});
    AddShape(head, ShapeKind::Sphere, {0.62f, 0.52f, 0.62f}, color);
    AddShape(Child(w, head, "Snout", {0, -0.08f, -0.32f}), ShapeKind::Capsule, {0.42f, 0.30f, 0.46f}, color);
    // The nostrils sit at the snout's front end: its centre at -0.32 less half its depth, 0.23,
    // gives -0.55. They belong to the head, so a longer snout would swallow them unless they move
    // too.
    AddShape(Child(w, head, "NostrilL", {-0.08f, -0.02f, -0.55f}), ShapeKind::Sphere, glm::vec3(0.06f), kPupil);
    AddShape(Child(w, head, "NostrilR", {0.08f, -0.02f, -0.55f}), ShapeKind::Sphere, glm::vec3(0.06f), kPupil);
    for (float side : {-1.0f, 1.0f}) {
      GameObject* eye = Child(w, head, side < 0 ? "EyeL" : "EyeR", {side * 0.17f, 0.10f, -0.22f});
      AddShape(eye, ShapeKind::Sphere, glm::vec3(0.16f), {1.0f, 0.92f, 0.3f, 1});
      // Narrow and tall, 0.05 by 0.12, which makes a slit where the other creatures have round
      // pupils.
      AddShape(Child(w, eye, "Pupil", {0, 0, -0.06f}), ShapeKind::Sphere, {0.05f, 0.12f, 0.05f}, kPupil);
      GameObject* h = Child(w, head, side < 0 ? "HornL" : "HornR", {side * 0.18f, 0.30f, 0.10f});
      h->transform().setLocalRotation(engine::Euler({-30, 0, side * -15}));
      AddShape(h, ShapeKind::Cone, {0.12f, 0.34f, 0.12f}, horn);
    }
    // Each spike is 0.18 lower and 0.18 further back than the one before: heights 1.38, 1.20 and
    // 1.02 follow the slope of the back.
    for (int k = 0; k < 3; ++k)
      AddShape(Child(w, root, "Spike" + std::to_string(k), {0, 1.38f - 0.18f * k, 0.45f + 0.18f * k}), ShapeKind::Cone,
               {0.14f, 0.24f, 0.14f}, horn);
    // The cone points up by default; -80 degrees about x lay it almost flat, and 40 about y swing
    // it round the body.
    GameObject* tail = Child(w, root, "Tail", {0.45f, 0.22f, 0.75f});
    tail->transform().setLocalRotation(engine::Euler({-80, 40, 0}));
    AddShape(tail, ShapeKind::Cone, {0.30f, 1.1f, 0.30f}, color);
    Shadow(w, root, 2.2f, 2.0f);
    return root;
  });
}

// A null parent gives a top-level object, used for the indicators' roots: MakeIndicator supplies
// their container and screen position when it instantiates them.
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
    // The burst starts by itself, so whoever instantiates it need not call Play. The gate's death
    // effect leaves this unset, as Monster::Die plays it.
    ps->playOnStart = true;
    ps->color = {1.0f, 0.9f, 0.4f, 1};
    return root;
  });
}

engine::PrefabRef MakeHeroPrefab(int templatePower) {
  // Made once, outside the lambda, and captured as shared pointers: the knights from this prefab
  // share one burst template and one list of models.
  engine::PrefabRef burst = MakeMergeParticlePrefab();
  auto visuals = KnightVisuals();
  return std::make_shared<engine::Prefab>("Player", [templatePower, burst, visuals](World& w) {
    GameObject* root = w.CreateObject("Player");
    auto* hero = root->AddComponent<Hero>();
    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->size = {0.8f, 1.2f, 0.8f};
    // Half the box's height, so the collider stands on the ground instead of being centred on the
    // knight's feet.
    collider->center = {0, 0.6f, 0};
    hero->m_Collider = collider;
    hero->HeroPower = templatePower;
    hero->PS_Merge = burst;
    hero->m_PlayersVisuals = visuals;
    hero->m_VisualIndex = 0;  // a fresh knight shows the first model (built when first wanted)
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
    // The shell is 0.8 high and centred at 0.4, so it rests on the ground. Spot places below are
    // measured from this centre, not from the ground.
    GameObject* egg = Child(w, root, "Egg", {0, 0.4f, 0});
    AddShape(egg, ShapeKind::Sphere, {0.6f, 0.8f, 0.6f}, {0.97f, 0.93f, 0.82f, 1});
    // markings: a zig-zag band of spots and a few freckles, painted on the shell (one group)
    const glm::vec4 mark{0.55f, 0.38f, 0.75f, 1};
    auto* marks = egg->AddComponent<engine::ShapeGroup>();
    static constexpr const char* kSpots[] = {"Spot0", "Spot1", "Spot2", "Spot3"};
    for (int k = 0; k < 4; ++k) {
      // The spots are a quarter turn apart, and the whole band is turned by 0.4 radians, about 23
      // degrees. Heights alternate between -0.04 and 0.06, which makes the zig-zag.
      const float a = 6.2831853f * k / 4.0f + 0.4f;
      const float y = (k % 2 ? 0.06f : -0.04f);
      // The ring's radius of 0.28 is just inside the shell's 0.30, so each spot is partly sunk and
      // sticks out about 0.045.
      marks->Add(kSpots[k], ShapeKind::Sphere, {0.28f * std::sin(a), y, 0.28f * std::cos(a)}, {0.13f, 0.11f, 0.13f}, mark);
    }
    marks->Add("Freckle0", ShapeKind::Sphere, {0.10f, 0.26f, 0.17f}, glm::vec3(0.07f), mark);
    // The shadow belongs to the root and not to the egg, so animating the egg's node does not move
    // it off the ground.
    ShadowPart(root->AddComponent<engine::ShapeGroup>(), 0.75f, 0.75f);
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
    // One anchor serves both pointers. PlaceItems reads this one to put the ring above the egg;
    // without it the ring would sit at the cell's own position.
    enemy->PowerIndcatorPos = &anchor->transform();
    enemy->HelthIndicatorPos = &anchor->transform();
    // The three lists are filled anew for each egg, but they hold templates, so no creature is
    // built here.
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
    AddShape(visual, ShapeKind::Gem, {0.50f, 0.90f, 0.50f}, {0.35f, 0.82f, 0.98f, 1});
    // The shards hang from the visual and move with the main gem. Their places count from its
    // centre at 0.45, so a height of -0.18 is 0.27 above the ground.
    auto* shards = visual->AddComponent<engine::ShapeGroup>();
    shards->Add("ShardL", ShapeKind::Gem, {-0.26f, -0.18f, 0.06f}, {0.26f, 0.48f, 0.26f}, {0.55f, 0.92f, 1.0f, 1})
        .turned(engine::Euler({0, 20, 24}));
    shards->Add("ShardR", ShapeKind::Gem, {0.24f, -0.22f, -0.08f}, {0.22f, 0.40f, 0.22f}, {0.30f, 0.70f, 0.95f, 1})
        .turned(engine::Euler({0, -10, -28}));
    // Rock and shadow sit on the root instead, and stay put when the visual moves.
    auto* base = root->AddComponent<engine::ShapeGroup>();
    base->Add("Rock", ShapeKind::Sphere, {0, 0.06f, 0}, {0.7f, 0.16f, 0.6f}, {0.50f, 0.48f, 0.50f, 1});
    ShadowPart(base, 0.85f, 0.8f);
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
    // The placeholder has no shape. Monster::SetVisuals takes the new dragon's parent from this
    // animator and then destroys its object, so the dragon ends up directly under the gate's root.
    monster->MonsterAnimator = placeholder->AddComponent<engine::Animator>();
    (void)placeholder;  // the level's environment picks the dragon that stands here
    GameObject* death = Child(w, root, "DethParticle", {0, 0.8f, 0});
    auto* ps = death->AddComponent<engine::ParticleSystem>();
    // The effect runs for 1.5 s, longer than the 1.3 s after which the win call hides the dragon.
    // It is a child of the root, so hiding the dragon does not cut it off, and the gate itself
    // stays for 3 s.
    ps->duration = 1.5f;
    ps->color = {1.0f, 0.5f, 0.1f, 1};
    monster->DethParticle = ps;
    GameObject* anchor = Child(w, root, "HelthIndicatorPos", {0, 2.8f, 0});  // above the dragon's horns
    monster->HelthIndicatorPos = &anchor->transform();
    // The order matters: GameEnvironment is the index, so 0 is green, 1 red and 2 blue. A fourth
    // environment needs an entry here, or its gate keeps the shapeless placeholder.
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
    // Image and label are separate children of the ring's root, so the power can be read while the
    // image is still disabled.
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
    // CircleProgress reaches its image and label through these two pointers, so they are set once
    // both components exist.
    ring->m_ProgressImage = image;
    ring->m_PowerText = text;
    return root;
  });
}

engine::PrefabRef MakePlayerIndicatorPrefab() {
  return std::make_shared<engine::Prefab>("PlayerHelthIndicator", [](World& w) {
    // The indicator stands at the knight's feet on screen; its badge sits at the front corner of the
    // knight's own cell, beside its feet: it hides no label or unit behind, and no mill panel hides it.
    constexpr glm::vec2 kBesideFeet{22, -2};
    GameObject* root = UiObject(w, "PlayerHelthIndicator", nullptr, {40, 40});
    GameObject* backObj = UiObject(w, "Back", root, {34, 34});
    // The offset is on the children and not on the root, so code that places the root can use the
    // knight's own screen point. The number below takes the same offset to stay centred in the
    // circle.
    backObj->GetComponent<engine::RectUI>()->anchoredPosition = kBesideFeet;
    auto* back = backObj->AddComponent<engine::Image>();
    back->sprite = "circle";
    back->color = {0.15f, 0.2f, 0.35f, 0.85f};
    GameObject* textObj = UiObject(w, "PowerText", root, {40, 32});
    textObj->GetComponent<engine::RectUI>()->anchoredPosition = kBesideFeet;
    auto* text = textObj->AddComponent<engine::Text>();
    text->fontSize = 21;
    text->text = "1";
    return root;
  });
}

// This has to run before units are placed: without templates a knight is refused, while an egg or
// crystal cell is marked occupied with no unit on it. The power given here is what a new knight
// starts with. Calling it again replaces the templates and leaves units already built as they are.
void SetUnitTemplates(GridHelper& grid, int knightTemplatePower) {
  grid.PlayerPrefab = MakeHeroPrefab(knightTemplatePower);
  grid.EnemyPrefab = MakeEnemyPrefab();
  grid.CrystelPrefab = MakeCrystalPrefab();
  grid.GatePrefab = MakeGatePrefab();
  grid.CircleIndicator = MakeCircleIndicatorPrefab();
  grid.PlayerHelthIndicator = MakePlayerIndicatorPrefab();
}
