#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine {
namespace {

using physics_test::PhysicsScene;

constexpr float kSkin = 0.08f;

// Level ground with its top at y = 0 and a walker (radius 0.5, height 2) standing above it.
struct Ground : PhysicsScene {
  Ground() {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* object = Create("Walker");
    object->GetTransform().SetPosition({0, 3, 0});
    walker = object->AddComponent<CharacterController>();
  }
  glm::vec3 Position() const { return walker->GetTransform().GetPosition(); }
  // What the walking player does each physics step: walk plus a small pull down.
  CollisionFlags Walk(glm::vec3 velocity, int steps) {
    CollisionFlags flags = CollisionFlags::None;
    for (int i = 0; i < steps; ++i)
      flags = walker->Move((velocity + glm::vec3(0, -0.4f, 0)) * 0.02f);
    return flags;
  }
  CharacterController* walker;
};

TEST(CharacterController, FallsOntoAPlatformAndStandsOnIt) {
  Ground t;
  CollisionFlags flags = t.walker->Move({0, -0.5f, 0});
  EXPECT_EQ(flags, CollisionFlags::None);
  EXPECT_FALSE(t.walker->IsGrounded());
  EXPECT_NEAR(t.Position().y, 2.5f, 1e-5f);

  for (int i = 0; i < 20; ++i) t.walker->Move({0, -0.5f, 0});
  EXPECT_TRUE(t.walker->IsGrounded());
  EXPECT_EQ(t.walker->GetCollisionFlags(), CollisionFlags::Below);
  EXPECT_NEAR(t.Position().y, 1.0f + kSkin, 1e-3f) << "the capsule rests a skin above the top";

  // A small raised platform: walking onto its edge from the side is blocked (no steps).
  t.Box("Platform", {0, 0.5f, 3}, {4, 1, 2});  // top at 1, near face at z = 2
  t.Walk({0, 0, 2}, 100);
  EXPECT_NEAR(t.Position().z, 2.0f - 0.5f - kSkin, 1e-3f);
  EXPECT_TRUE(t.walker->IsGrounded());

  // Placed above it, it lands on it.
  t.walker->GetTransform().SetPosition({0, 4, 3});
  for (int i = 0; i < 10; ++i) t.walker->Move({0, -0.5f, 0});
  EXPECT_NEAR(t.Position().y, 2.0f + kSkin, 1e-3f);
  EXPECT_TRUE(t.walker->IsGrounded());
}

TEST(CharacterController, WalkingIntoAWallStopsAndSlidesAlongIt) {
  Ground t;
  t.walker->GetTransform().SetPosition({0, 1 + kSkin, 0});
  t.Box("Wall", {3, 2, 0}, {1, 4, 40});  // face at x = 2.5

  CollisionFlags flags = t.Walk({5, 0, 0}, 60);
  EXPECT_NEAR(t.Position().x, 2.5f - 0.5f - kSkin, 1e-3f);
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
  EXPECT_NEAR(t.Position().y, 1 + kSkin, 1e-3f);

  // Walking diagonally into it keeps the part along the wall.
  float z = t.Position().z;
  t.Walk({5, 0, 5}, 50);
  EXPECT_NEAR(t.Position().x, 2.5f - 0.5f - kSkin, 1e-3f);
  EXPECT_NEAR(t.Position().z, z + 5.0f, 1e-2f);

  // A wall turned 45 degrees across the way deflects a straight walk along its face.
  t.walker->GetTransform().SetPosition({-10, 1 + kSkin, 0});
  BoxCollider* turned = t.Box("Turned", {-6, 2, 0}, {1, 4, 20}, -45.0f);
  glm::vec3 normal = turned->GetTransform().Right();  // (0.71, 0, 0.71)
  t.Walk({5, 0, 0}, 100);
  glm::vec3 p = t.Position();
  EXPECT_NEAR(glm::dot(p - glm::vec3(-6, 2, 0), normal), -(0.5f + 0.5f + kSkin), 1e-2f)
      << "it rests against the face";
  EXPECT_LT(p.z, -2.0f) << "it slid along the face";
}

TEST(CharacterController, LowCeilingReportsAbove) {
  Ground t;
  t.walker->GetTransform().SetPosition({0, 1 + kSkin, 0});
  t.Box("Ceiling", {0, 2.7f, 0}, {4, 1, 4});  // underside at 2.2, head at 2.08 + skin
  CollisionFlags flags = t.walker->Move({0, 0.5f, 0});
  EXPECT_EQ(flags, CollisionFlags::Above);
  EXPECT_NEAR(t.Position().y, 2.2f - 1.0f - kSkin, 1e-3f);
}

TEST(CharacterController, SlopeLimitDecidesWhatCanBeClimbed) {
  struct Case {
    float slopeDegrees;
    bool climbs;
  };
  for (Case c : {Case{30.0f, true}, Case{60.0f, false}}) {
    Ground t;
    t.walker->GetTransform().SetPosition({0, 1 + kSkin, 0});
    // A ramp rising toward +x from x = 2.
    BoxCollider* ramp = t.Box("Ramp", {0, 0, 0}, {20, 0.2f, 10});
    float radians = c.slopeDegrees * MathUtils::Deg2Rad;
    ramp->GetTransform().SetRotation(MathUtils::Euler(0, 0, c.slopeDegrees));
    ramp->GetTransform().SetPosition({2 + 10 * std::cos(radians), 10 * std::sin(radians), 0});
    t.Walk({3, 0, 0}, 150);
    if (c.climbs)
      EXPECT_GT(t.Position().y, 2.5f) << c.slopeDegrees;
    else
      EXPECT_LT(t.Position().y, 1.5f) << c.slopeDegrees;
  }
}

class WalkerCounter : public Behaviour, public ITriggerReceiver {
 public:
  void OnTriggerEnter(Collider& other) override {
    if (dynamic_cast<CharacterController*>(&other)) ++enters;
  }
  int enters = 0;
};

TEST(CharacterController, TriggersAndItsOwnCollidersDoNotBlockIt) {
  Ground t;
  t.walker->GetTransform().SetPosition({0, 1 + kSkin, 0});
  BoxCollider* zone = t.Box("Zone", {2, 1, 0}, {1, 2, 4});
  zone->SetTrigger(true);
  auto* counter = zone->GetGameObject().AddComponent<WalkerCounter>();
  // A solid part of the walker itself.
  BoxCollider* own = t.Box("Backpack", {0, 1.5f, 0}, {0.4f, 0.4f, 0.4f});
  own->GetTransform().SetParent(&t.walker->GetTransform());

  t.Walk({5, 0, 0}, 20);  // 2 m
  EXPECT_NEAR(t.Position().x, 2.0f, 1e-3f);
  t.Frame();
  EXPECT_EQ(counter->enters, 1) << "the walker is a collider and enters triggers";
}

TEST(CharacterController, InactiveControllerDoesNotMove) {
  LogCapture log;
  Ground t;
  t.walker->SetEnabled(false);
  EXPECT_EQ(t.walker->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(t.Position().x, 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "CharacterController.Move called on inactive controller 'Walker'"));
}

}  // namespace
}  // namespace engine
