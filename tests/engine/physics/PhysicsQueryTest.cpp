/*
 * Exercises the sphere overlap, sphere check and raycast queries of the physics world on small
 * hand-placed scenes. Colliders are created through the shared scene helper, changed through their
 * setters or transforms, and then queried, mostly without a physics step in between, so the
 * answers have to reflect the current state. Most expected results are worked out from the
 * geometry by hand. One randomised test instead compares the query with shapes rebuilt from the
 * transforms at that moment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine {
namespace {

using physics_test::Names;
using physics_test::PhysicsScene;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr int kPlatformLayer = 8;
constexpr int kTrainLayer = 9;

// A platform trigger, a solid wall and a train sphere around the origin, and a box far away.
struct Station : PhysicsScene {
  // Extents along x: Platform 0..1, Wall -1..0, Far 29.5..30.5. Wagon spans z 0.3..1.3. A unit
  // sphere at the origin therefore meets the first three and not Far.
  Station() {
    BoxCollider* platform = Box("Platform", {0.5f, 0, 0}, {1, 1, 1});
    platform->SetTrigger(true);
    platform->GetGameObject().SetLayer(kPlatformLayer);
    platform->GetGameObject().SetTag("Platform");
    Box("Wall", {-0.5f, 0, 0}, {1, 1, 1});
    Sphere("Wagon", {0, 0, 0.8f}, 0.5f)->GetGameObject().SetLayer(kTrainLayer);
    Box("Far", {30, 0, 0}, {1, 1, 1});
  }
  std::vector<std::string> Query(glm::vec3 center, float radius, LayerMask mask,
                                 QueryTriggers triggers) {
    // Eight slots exceed the four colliders of the scene, so the buffer never cuts a result short.
    Collider* found[8] = {};
    int count = physics.OverlapSphere(center, radius, mask, triggers, found, 8);
    return Names(found, count);
  }
  // The base class is built before this member, so the world already exists when the service is
  // fetched, and the reference is bound before the constructor body runs.
  PhysicsWorld& physics = world.GetService<PhysicsWorld>();
};

TEST(PhysicsQuery, OverlapSphereFiltersByLayerAndTriggers) {
  Station s;
  EXPECT_THAT(s.Query({0, 0, 0}, 1, LayerMask::All(), QueryTriggers::Include),
              UnorderedElementsAre("Platform", "Wall", "Wagon"));
  EXPECT_THAT(s.Query({0, 0, 0}, 1, LayerMask::All(), QueryTriggers::Ignore),
              UnorderedElementsAre("Wall", "Wagon"));
  EXPECT_THAT(s.Query({0, 0, 0}, 1, LayerMask::FromLayer(kPlatformLayer), QueryTriggers::Include),
              ElementsAre("Platform"));
  // The layer matches but the trigger setting rules the platform out: a collider must pass both
  // filters.
  EXPECT_THAT(s.Query({0, 0, 0}, 1, LayerMask::FromLayer(kPlatformLayer), QueryTriggers::Ignore),
              ElementsAre());
  // Wall and Far were given no layer and match layer 0; Far is absent from the result because of
  // its distance.
  LayerMask trainOrDefault = LayerMask::FromLayer(kTrainLayer) | LayerMask::FromLayer(0);
  EXPECT_THAT(s.Query({0, 0, 0}, 1, trainOrDefault, QueryTriggers::Include),
              UnorderedElementsAre("Wall", "Wagon"));
  EXPECT_THAT(s.Query({30, 0, 0.2f}, 0.1f, LayerMask::All(), QueryTriggers::Include),
              ElementsAre("Far"));

  // The door probe of the game: is any collider near this point tagged "Platform"?
  Collider* found[4] = {};
  // The sphere reaches back to x = 1.3 - 0.38 = 0.92, just inside the platform's edge at 1. Wall
  // ends at 0, and Wagon's centre is about 1.53 away against a radius sum of 0.88, so one hit is
  // expected.
  int count = s.physics.OverlapSphere({1.3f, 0, 0}, 0.38f, LayerMask::All(), QueryTriggers::Include,
                                      found, 4);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(found[0]->CompareTag("Platform"));
  EXPECT_EQ(found[0]->GetLayer(), kPlatformLayer);
}

TEST(PhysicsQuery, BoxesAreFoundWhereTheyAreAfterEveryKindOfChange) {
  // A long thin box on a child object; each change moves its far end away from x = 2.
  struct Change {
    const char* name;
    // The lambdas below capture nothing, which lets them convert to plain function pointers.
    void (*apply)(BoxCollider& box, Transform& parent);
    // Where the end that began at (2, 0, 0) lies after the change. A yaw of -90 degrees carries it
    // to (0, 0, 2), and a local scale of 0.5 shortens the half length from 2 to 1.
    glm::vec3 farEnd;
  };
  const Change changes[] = {
      {"parent moved",
       [](BoxCollider&, Transform& p) {
         p.SetPosition({0, 0, 5});
       },
       {2, 0, 5}},
      {"parent turned",
       [](BoxCollider&, Transform& p) { p.SetRotation(MathUtils::Euler(0, -90, 0)); },
       {0, 0, 2}},
      {"own scale",
       [](BoxCollider& b, Transform&) {
         b.GetTransform().SetLocalScale({0.5f, 1, 1});
       },
       {1, 0, 0}},
      {"size",
       [](BoxCollider& b, Transform&) {
         b.SetSize({2, 0.2f, 0.2f});
       },
       {1, 0, 0}},
      {"centre",
       [](BoxCollider& b, Transform&) {
         b.SetCenter({0, 0, 3});
       },
       {2, 0, 3}},
  };
  for (const Change& change : changes) {
    physics_test::PhysicsScene s;
    PhysicsWorld& physics = s.world.GetService<PhysicsWorld>();
    GameObject* parent = s.Create("parent");
    BoxCollider* box = s.Box("box", {0, 0, 0}, {4, 0.2f, 0.2f});
    box->GetTransform().SetParent(&parent->GetTransform());
    auto finds = [&](glm::vec3 at) { return physics.CheckSphere(at, 0.3f); };
    ASSERT_TRUE(finds({2, 0, 0})) << change.name;  // warms whatever is kept between queries
    change.apply(*box, parent->GetTransform());
    // Both checks are needed: the first fails if the old volume is still found, the second if the
    // new one is not picked up.
    EXPECT_FALSE(finds({2, 0, 0})) << change.name;
    EXPECT_TRUE(finds(change.farEnd)) << change.name;
  }
}

// Queries read what they keep of each collider; between steps and without any, after moves,
// setting changes and colliders leaving and coming back, they must find exactly what a scan
// of the colliders as they are now finds, and a smaller buffer must get the first of them.
TEST(PhysicsQuery, OverlapSphereMatchesAFreshScanWhileCollidersChange) {
  PhysicsScene t;
  // The fixed seed makes a failing round repeatable. Adding or reordering a draw changes the whole
  // sequence after it.
  RandomGenerator random(11);
  GameObject* carrier = t.Create("Carrier");
  std::vector<Collider*> colliders;
  for (int i = 0; i < 30; ++i) {
    glm::vec3 at{random.Range(-5.0f, 5.0f), random.Range(-1.0f, 1.0f), random.Range(-5.0f, 5.0f)};
    // Odd indices become boxes, each with its own yaw, and even ones spheres. The cast gives both
    // branches of the conditional a common pointer type.
    Collider* collider = i % 2 ? static_cast<Collider*>(t.Box("B", at, glm::vec3(1.2f), 25.0f * i))
                               : t.Sphere("S", at, 0.7f);
    collider->SetTrigger(i % 4 == 0);
    // Six of the colliders hang under the carrier, so moving it shifts them without touching their
    // own local transforms.
    if (i % 5 == 0) collider->GetTransform().SetParent(&carrier->GetTransform());
    colliders.push_back(collider);
  }
  auto& physics = t.world.GetService<PhysicsWorld>();
  // Rebuilds the volume from the present transform and settings. Box half sizes take the absolute
  // scale, so a negative one could not turn them inside out. The sphere radius is used unscaled,
  // which holds because nothing in this test is scaled.
  auto fresh = [](const Collider& c) {
    const Transform& transform = c.GetTransform();
    const glm::vec3 center = transform.TransformPoint(c.GetCenter());
    if (auto* box = dynamic_cast<const BoxCollider*>(&c))
      return ColliderShape::Box(center, transform.GetRotation(),
                                glm::abs(box->GetSize() * transform.GetLossyScale()) * 0.5f);
    return ColliderShape::Sphere(center, static_cast<const SphereCollider&>(c).GetRadius());
  };
  int hits = 0;
  for (int round = 0; round < 80; ++round) {
    for (int change = 0; change < 3; ++change) {
      // The upper bound must be exclusive, as index 30 would be past the end. One collider can be
      // drawn more than once in a round, so changes may pile up on it or cancel out.
      Collider* c = colliders[static_cast<std::size_t>(random.Range(0, 30))];
      switch (random.Range(0, 5)) {
        case 0:
          c->GetTransform().Translate({random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)});
          break;
        case 1:
          c->SetCenter({0, random.Range(-0.5f, 0.5f), 0});
          break;
        case 2:
          c->SetTrigger(!c->IsTrigger());
          break;
        case 3:
          c->SetEnabled(!c->IsEnabled());
          break;
        default:
          carrier->GetTransform().SetPosition({random.Range(-2.0f, 2.0f), 0, 0});
          break;
      }
    }
    // Steps fall in rounds 0, 3, 6 and so on; the queries of the other rounds follow the changes
    // directly.
    if (round % 3 == 0) t.Frame();  // a trigger step between some of the rounds
    for (int probe = 0; probe < 4; ++probe) {
      const glm::vec3 center{random.Range(-5.0f, 5.0f), 0, random.Range(-5.0f, 5.0f)};
      const QueryTriggers triggers = probe % 2 ? QueryTriggers::Ignore : QueryTriggers::Include;
      std::vector<Collider*> expected;
      for (Collider* c : colliders) {
        // Disabling takes a collider out of the registered set, so the scan has to skip it just as
        // the query does.
        if (!c->IsRegistered() || (c->IsTrigger() && triggers == QueryTriggers::Ignore)) continue;
        if (geometry::Overlaps(fresh(*c), ColliderShape::Sphere(center, 1.5f)))
          expected.push_back(c);
      }
      Collider* found[30] = {};
      const int count = physics.OverlapSphere(center, 1.5f, LayerMask::All(), triggers, found, 30);
      std::vector<Collider*> all(found, found + count);
      // The scan goes in creation order while the query may use another, so only the set of
      // colliders is compared.
      ASSERT_THAT(all, ::testing::UnorderedElementsAreArray(expected))
          << "round " << round << " probe " << probe;
      // Repeats the query with two slots. With five matches it must return 2, and those two must
      // be the leading entries of the full answer, in the same order.
      Collider* first[2] = {};
      const int firstCount =
          physics.OverlapSphere(center, 1.5f, LayerMask::All(), triggers, first, 2);
      ASSERT_EQ(firstCount, std::min(count, 2));
      EXPECT_TRUE(std::equal(first, first + firstCount, found)) << "round " << round;
      hits += count;
    }
  }
  // Keeps the 320 comparisons from passing merely because most of them were empty on both sides.
  EXPECT_GT(hits, 100) << "the probes meet colliders";
}

TEST(PhysicsQuery, OverlapSphereStopsAtTheBufferSize) {
  PhysicsScene t;
  // Centres run from x 0 to 0.4, so all five balls overlap the query sphere and the limit alone
  // decides the count.
  for (int i = 0; i < 5; ++i) t.Sphere("Ball", {i * 0.1f, 0, 0}, 0.5f);
  auto& physics = t.world.GetService<PhysicsWorld>();
  Collider* found[4] = {nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1, LayerMask::All(), QueryTriggers::Include, found, 3),
            3);
  EXPECT_NE(found[2], nullptr);
  EXPECT_EQ(found[3], nullptr) << "nothing written past maxCount";
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1, LayerMask::All(), QueryTriggers::Include, found, 0),
            0);
  EXPECT_TRUE(physics.CheckSphere({0, 0, 0}, 1));
  // A distance of 5 is far beyond the radius sum of 1.5.
  EXPECT_FALSE(physics.CheckSphere({0, 5, 0}, 1));
}

TEST(PhysicsQuery, OverlapSphereIsExactForTurnedScaledBoxesSpheresAndCapsules) {
  PhysicsScene t;
  // A 4 x 1 x 1 box turned 45 degrees about up: its long axis runs along (1, 0, -1).
  t.Box("Turned", {0, 0, 0}, {4, 1, 1}, 45.0f);
  GameObject* parent = t.Create("Parent");
  parent->GetTransform().SetLocalScale({2, 2, 2});
  parent->GetTransform().SetPosition({10, 0, 0});
  BoxCollider* child = t.Box("ScaledChild", {10, 0, 0}, {1, 1, 1});
  // Passing false keeps the local values instead of the world place, and the next line then puts
  // the child on its parent. The parent's scale of 2 doubles both the centre offset and the size,
  // giving x 10..12.
  child->GetTransform().SetParent(&parent->GetTransform(), false);
  child->GetTransform().SetLocalPosition({0, 0, 0});
  child->SetCenter({0.5f, 0, 0});  // world centre x 11, half size 1
  t.Sphere("Ball", {0, 0, 20}, 1.0f);
  GameObject* capsuleObject = t.Create("Capsule");
  capsuleObject->GetTransform().SetPosition({0, 0, 40});
  auto* capsule = capsuleObject->AddComponent<CapsuleCollider>();
  capsule->SetDirection(CapsuleCollider::Direction::Z);  // core from z 39.5 to 40.5, radius 0.5

  auto& physics = t.world.GetService<PhysicsWorld>();
  struct Case {
    glm::vec3 center;
    float radius;
    bool hit;
  };
  const Case cases[] = {
      {{1.2f, 0, -1.2f}, 0.1f, true},     // on the long axis, 1.7 m out
      {{1.2f, 0, 1.2f}, 0.3f, false},     // inside the bounding box, 1.7 m beside the axis
      {{1.55f, 0, -1.55f}, 0.3f, true},   // 2.19 m out, reaches the end face at 2
      {{1.75f, 0, -1.75f}, 0.3f, false},  // 2.47 m out
      {{12.25f, 0, 0}, 0.3f, true},       // scaled child reaches x = 12
      {{12.35f, 0, 0}, 0.3f, false},      {{0, 0, 20.99f}, 0.0f, true},  // sphere of radius 1
      {{0, 0, 22.5f}, 1.49f, false},      {{0, 0, 22.5f}, 1.5f, true},   // touching counts
      {{0, 0, 41.4f}, 0.41f, true},        // capsule end cap reaches z 41
      {{0.45f, 0, 40.95f}, 0.05f, false},  // beside the cap, inside its bounding box
  };
  // Cases come in near pairs on either side of a surface. For the scaled child, 12.25 - 0.3 =
  // 11.95 reaches in, while 12.35 - 0.3 = 12.05 stays out. The last case lies about 0.64 from the
  // capsule's core end, more than 0.5 + 0.05.
  for (const Case& c : cases) {
    EXPECT_EQ(physics.CheckSphere(c.center, c.radius), c.hit)
        << c.center.x << ", " << c.center.y << ", " << c.center.z << " r " << c.radius;
  }
}

TEST(PhysicsQuery, OnlyEnabledCollidersOfActiveObjectsAreFound) {
  PhysicsScene t;
  SphereCollider* ball = t.Sphere("Ball", {0, 0, 0}, 0.5f);
  auto& physics = t.world.GetService<PhysicsWorld>();
  EXPECT_EQ(physics.ColliderCount(), 1u);

  ball->SetEnabled(false);
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.1f));
  ball->SetEnabled(true);
  EXPECT_TRUE(physics.CheckSphere({0, 0, 0}, 0.1f));
  ball->GetGameObject().SetActive(false);
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.1f));
  ball->GetGameObject().SetActive(true);
  EXPECT_TRUE(physics.CheckSphere({0, 0, 0}, 0.1f));

  t.world.Destroy(&ball->GetGameObject());
  // Destruction is deferred to the end of the frame, so one has to run before the collider is
  // gone.
  t.Frame();
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_EQ(physics.ColliderCount(), 0u);
}

TEST(PhysicsQuery, RaycastReportsTheNearestEnteredCollider) {
  PhysicsScene t;
  BoxCollider* box = t.Box("Box", {0, 0, 5}, {1, 1, 1});
  t.Sphere("Ball", {0, 0, 10}, 0.5f);
  BoxCollider* turned = t.Box("Turned", {5, 0, 0}, {1, 1, 1}, 45.0f);
  auto& physics = t.world.GetService<PhysicsWorld>();
  RaycastHit hit;

  // The direction has length 2, yet the distance must come out in world units: the near face is at
  // 5 - 0.5 = 4.5.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);

  // The limit of 4.4 ends the ray just short of that face.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f));
  box->GetGameObject().SetLayer(3);
  // Masking out the box's layer lets the ray pass through it to the ball, whose surface begins at
  // 10 - 0.5 = 9.5.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~LayerMask::FromLayer(3)));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Ball");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
  box->SetTrigger(true);
  // The mask admits the box again, so its trigger flag alone keeps it from being hit.
  ASSERT_TRUE(
      physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::All(), QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Ball");

  // From inside the box only what lies beyond is hit.
  ASSERT_TRUE(physics.Raycast({0, 0, 5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Ball");

  // A corner of the turned box points back along -x: sqrt(0.5) from its centre.
  ASSERT_TRUE(physics.Raycast({0, 0.2f, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, turned);
  // Half the diagonal of a unit square is about 0.707, so the corner is met at about 4.293.
  EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.5f), 1e-4f);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 1, 0}, hit));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
}

}  // namespace
}  // namespace engine
