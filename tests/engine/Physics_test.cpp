/*
 * Checks ray casts, overlap tests and trigger events against colliders placed in a small world.
 * Ray and overlap tests read positions, rotations, scales, layers and enabled states as they stand
 * at the call. Trigger events come from explicit CheckTriggers passes: each pass compares the
 * present overlaps with those remembered from earlier passes and reports the new ones to
 * components on both objects. Trigger tests therefore move or switch something, run a pass, then
 * read what the Recorder components gathered.
 */
#include "engine/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  // Returns the component, not the object; tests reach the object through gameObject(). With
  // default sizes a box reaches 0.5 from its centre and a sphere has radius 0.5, which the
  // expected distances below build on.
  template <class C>
  C* Make(const std::string& name, glm::vec3 pos) {
    GameObject* g = world.CreateObject(name);
    g->transform().setPosition(pos);
    return g->AddComponent<C>();
  }
  bool Cast(glm::vec3 from, glm::vec3 dir, RaycastHit& hit, float max = INFINITY,
            uint32_t mask = kDefaultRaycastLayers) {
    return physics::Raycast(world, Ray{from, dir}, hit, max, mask);
  }
};

TEST_F(PhysicsTest, RaycastFindsTheNearestUsableCollider) {
  auto* far = Make<BoxCollider>("Far", {0, 0, 10});
  auto* near = Make<SphereCollider>("Near", {0, 0, 5});
  RaycastHit hit;
  // The direction has length 2, yet the distance comes back in world units: the sphere at z = 5
  // with radius 0.5 is met at 4.5, not 2.25.
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject, &near->gameObject());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);

  near->setEnabled(false);
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, far);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

  // The far box's front face is at 10 - 0.5 = 9.5, just past the limit of 9. The next two lines
  // switch off the whole object rather than one collider.
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit, 9.0f));  // length limit
  far->gameObject().SetActive(false);
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, -1}, hit));  // behind
}

TEST_F(PhysicsTest, LayerMaskAndTriggers) {
  auto* ignored = Make<BoxCollider>("Ignored", {0, 0, 3});
  ignored->gameObject().setLayer(2);
  auto* pickup = Make<SphereCollider>("Pickup", {0, 0, 6});
  pickup->isTrigger = true;
  pickup->gameObject().setLayer(5);
  RaycastHit hit;
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, pickup);  // layer 2 is skipped by default; triggers are hit
  // The mask holds layer 0 alone, while the two colliders are on layers 2 and 5, so nothing is
  // left to hit.
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, 1u << 0));
  ASSERT_TRUE(Cast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, ~0u));
  EXPECT_EQ(hit.collider, ignored);

  auto all = physics::RaycastAll(world, Ray{{0, 0, 0}, {0, 0, 1}}, INFINITY, ~0u);
  ASSERT_EQ(all.size(), 2u);
  // Hits come nearest first: the box on layer 2 at 2.5, then the pickup at 5.5.
  EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsTest, ShapesFollowRotationAndScale) {
  // A 1x1x1 box scaled to 4 wide and turned 90 degrees about y: 4 deep along z, 1 wide in x.
  auto* box = Make<BoxCollider>("Box", {0, 0, 0});
  box->transform().setLocalScale({4, 1, 1});
  box->transform().setRotation(Euler({0, 90, 0}));
  RaycastHit hit;
  ASSERT_TRUE(Cast({0, 0, -10}, {0, 0, 1}, hit));
  // The turned box spans z from -2 to 2, so a ray from -10 meets it after 8.
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  EXPECT_FALSE(Cast({1, 5, 0}, {0, -1, 0}, hit));  // x = 1 is outside the half width 0.5
  // Inside both half sizes, 0.4 < 0.5 in x and 1.9 < 2 in z, so the ray lands on the top face at y
  // = 0.5.
  ASSERT_TRUE(Cast({0.4f, 5, 1.9f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  auto* sphere = Make<SphereCollider>("Ball", {20, 0, 0});
  sphere->center = {0, 1, 0};
  sphere->transform().setLocalScale({1, 3, 2});  // radius 0.5 * 3
  ASSERT_TRUE(Cast({20, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 3 + 1.5f, 1e-3f);  // centre scaled with the object too

  // The origin is the scaled centre, 1.5 from the surface, so a ray of length 1 also ends inside
  // the ball.
  EXPECT_FALSE(Cast({20, 3, 0}, {0, -1, 0}, hit, 1.0f));  // starts inside: not hit
}

TEST_F(PhysicsTest, OverlapTests) {
  auto* a = Make<SphereCollider>("A", {0, 0, 0});
  // Two radii of 0.5 touch at a distance of 1, so 0.99 overlaps and 1.01 does not.
  auto* b = Make<SphereCollider>("B", {0.99f, 0, 0});
  auto* box = Make<BoxCollider>("Box", {0, 0, 0});
  auto* box2 = Make<BoxCollider>("Box2", {0, 0, 0});
  EXPECT_TRUE(physics::Overlaps(*a, *b));
  b->transform().setPosition({1.01f, 0, 0});
  EXPECT_FALSE(physics::Overlaps(*a, *b));

  // sphere against a box turned 45 degrees: the corner reaches 0.707 along x
  box->transform().setPosition({5, 0, 0});
  box->transform().setRotation(Euler({0, 45, 0}));
  // The ball's surface passes the corner by 0.05 here and falls 0.05 short below. The second call
  // swaps the arguments, since the answer must not depend on their order.
  b->transform().setPosition({5 + 0.707f + 0.45f, 0, 0});
  EXPECT_TRUE(physics::Overlaps(*box, *b));
  b->transform().setPosition({5 + 0.707f + 0.55f, 0, 0});
  EXPECT_FALSE(physics::Overlaps(*b, *box));

  // two boxes whose world bounds overlap but which do not touch (separating axis on a diagonal)
  box2->transform().setPosition({5 + 1.3f, 0, 0.9f});
  box2->transform().setRotation(Euler({0, 45, 0}));
  EXPECT_FALSE(physics::Overlaps(*box, *box2));
  box2->transform().setPosition({5 + 1.3f, 0, 0});
  EXPECT_TRUE(physics::Overlaps(*box, *box2));
}

// Appends a name per event, so repeats and order show up in the list. It keeps names rather than
// pointers, which stay readable after the other object is destroyed.
struct Recorder : Component {
  std::vector<std::string> entered;
  void OnTriggerEnter(Component& other) override { entered.push_back(other.gameObject().name()); }
};

TEST_F(PhysicsTest, TriggerEnterOncePerOverlap) {
  auto* zone = Make<BoxCollider>("Zone", {0, 0, 0});
  zone->isTrigger = true;
  auto* zoneLog = zone->gameObject().AddComponent<Recorder>();
  zone->gameObject().AddComponent<SphereCollider>();  // its own colliders never trigger it
  auto* ball = Make<SphereCollider>("Ball", {5, 0, 0});
  auto* ballLog = ball->gameObject().AddComponent<Recorder>();

  physics::CheckTriggers(world);
  EXPECT_TRUE(zoneLog->entered.empty());
  ball->transform().setPosition({0.5f, 0, 0});
  physics::CheckTriggers(world);
  // The second pass sees the same overlap and must stay silent, because the pair is already
  // remembered.
  physics::CheckTriggers(world);
  EXPECT_EQ(zoneLog->entered, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballLog->entered, std::vector<std::string>{"Zone"});

  ball->transform().setPosition({5, 0, 0});
  // This pass, made while they are apart, lets the zone forget the ball; the return then counts as
  // a new entry.
  physics::CheckTriggers(world);
  ball->transform().setPosition({0, 0, 0});
  physics::CheckTriggers(world);
  EXPECT_EQ(zoneLog->entered.size(), 2u);  // left and came back

  ball->setEnabled(false);
  physics::CheckTriggers(world);
  ball->setEnabled(true);
  physics::CheckTriggers(world);
  EXPECT_EQ(zoneLog->entered.size(), 3u);  // a switched-off collider leaves the trigger

  // Destroyed while still inside: the next pass must drop the ball from the zone's overlapping
  // list without reporting anything.
  world.DestroyImmediate(&ball->gameObject());
  physics::CheckTriggers(world);
  EXPECT_EQ(zoneLog->entered.size(), 3u);
  EXPECT_TRUE(zone->overlapping.empty());
}

TEST_F(PhysicsTest, ATriggerNoticingOneLayerWakesWhenAColliderComesOnIt) {
  // A pickup noticing layer 9 only, over a plain collider on layer 0: nothing, until a collider
  // comes onto layer 9 by a layer change, by a new collider, or by being switched on again.
  auto* pickup = Make<BoxCollider>("Pickup", {0, 0, 0});
  pickup->isTrigger = true;
  pickup->triggerMask = 1u << 9;
  auto* log = pickup->gameObject().AddComponent<Recorder>();
  auto* plain = Make<SphereCollider>("Plain", {0.2f, 0, 0});
  // Two passes let the pickup settle on having nothing to notice before the layer changes. Nothing
  // moves afterwards, so the layer change alone has to bring the event.
  physics::CheckTriggers(world);
  physics::CheckTriggers(world);
  EXPECT_TRUE(log->entered.empty());

  plain->gameObject().setLayer(9);
  physics::CheckTriggers(world);
  EXPECT_EQ(log->entered, std::vector<std::string>{"Plain"});

  auto* late = Make<SphereCollider>("Late", {-0.2f, 0, 0});
  late->gameObject().setLayer(9);
  physics::CheckTriggers(world);
  EXPECT_EQ(log->entered, (std::vector<std::string>{"Plain", "Late"}));

  // Both off: no pair can form and the pickup forgets them; back on, they enter again.
  plain->setEnabled(false);
  // One is switched off by its collider, the other by its whole object; both must count as
  // leaving.
  late->gameObject().SetActive(false);
  physics::CheckTriggers(world);
  EXPECT_TRUE(pickup->overlapping.empty());
  late->gameObject().SetActive(true);
  physics::CheckTriggers(world);
  EXPECT_EQ(log->entered.size(), 3u);
  EXPECT_EQ(log->entered.back(), "Late");
  // With Late gone, the fourth entry can come only from Plain being switched on again.
  world.DestroyImmediate(&late->gameObject());
  physics::CheckTriggers(world);
  plain->setEnabled(true);
  physics::CheckTriggers(world);
  EXPECT_EQ(log->entered.size(), 4u);
  EXPECT_EQ(log->entered.back(), "Plain");
}

// Either trigger could find this pair, so it might be reported twice; each side must still hear of
// the other once, even after a second pass.
TEST_F(PhysicsTest, TwoTriggersMeetOnce) {
  auto* a = Make<SphereCollider>("A", {0, 0, 0});
  auto* b = Make<SphereCollider>("B", {0.5f, 0, 0});
  a->isTrigger = b->isTrigger = true;
  auto* logA = a->gameObject().AddComponent<Recorder>();
  auto* logB = b->gameObject().AddComponent<Recorder>();
  physics::CheckTriggers(world);
  physics::CheckTriggers(world);
  EXPECT_EQ(logA->entered, std::vector<std::string>{"B"});
  EXPECT_EQ(logB->entered, std::vector<std::string>{"A"});
}

TEST_F(PhysicsTest, AHandlerMayDestroyTheOtherObject) {
  // Destroys the other object from inside the running pass, so CheckTriggers must cope with
  // colliders vanishing while it is still delivering events.
  struct Eater : Component {
    void OnTriggerEnter(Component& other) override { world().DestroyImmediate(&other.gameObject()); }
  };
  auto* zone = Make<SphereCollider>("Zone", {0, 0, 0});
  zone->isTrigger = true;
  zone->gameObject().AddComponent<Eater>();
  // Coin1 carries a handler of its own, which must not be called once the coin is destroyed. Coin2
  // checks that the pass carries on to further overlaps after a destruction.
  Make<SphereCollider>("Coin1", {0.1f, 0, 0})->gameObject().AddComponent<Recorder>();
  Make<SphereCollider>("Coin2", {0.2f, 0, 0});
  physics::CheckTriggers(world);
  EXPECT_EQ(world.Find("Coin1"), nullptr);
  EXPECT_EQ(world.Find("Coin2"), nullptr);
}

}  // namespace
}  // namespace engine
