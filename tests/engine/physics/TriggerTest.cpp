#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine {
namespace {

using physics_test::PhysicsScene;
using ::testing::ElementsAre;
using TriggerJournal = std::vector<std::string>;

// Writes "<own object> enter|exit <other object>" for every notification it hears.
class TriggerRecorder : public Behaviour, public ITriggerReceiver {
 public:
  explicit TriggerRecorder(TriggerJournal* journal) : m_journal(journal) {}
  void OnTriggerEnter(Collider& other) override {
    Note("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    Note("exit", other);
    if (onExit) onExit(other);
  }
  std::function<void(Collider&)> onEnter;
  std::function<void(Collider&)> onExit;

 private:
  void Note(const char* what, Collider& other) {
    m_journal->push_back(GetGameObject().GetName() + " " + what + " " +
                         other.GetGameObject().GetName());
  }
  TriggerJournal* m_journal;
};

// A trigger zone at the origin and a ball that starts outside it; both record.
struct Zone : PhysicsScene {
  explicit Zone(TriggerJournal& journal) {
    zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetTrigger(true);
    zoneRecorder = zone->GetGameObject().AddComponent<TriggerRecorder>(&journal);
    ball = Sphere("Ball", {5, 0, 0}, 0.5f);
    ballRecorder = ball->GetGameObject().AddComponent<TriggerRecorder>(&journal);
  }
  void MoveBall(float x) { ball->GetTransform().SetPosition({x, 0, 0}); }
  BoxCollider* zone;
  SphereCollider* ball;
  TriggerRecorder* zoneRecorder;
  TriggerRecorder* ballRecorder;
};

TEST(Triggers, EnterAndExitReachBothObjectsOncePerOverlap) {
  TriggerJournal journal;
  Zone t(journal);
  t.Frames(3);
  EXPECT_TRUE(journal.empty());

  t.MoveBall(1.4f);  // the ball's surface reaches into the box (edge at 1)
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone enter Ball", "Ball enter Zone"));
  journal.clear();
  t.MoveBall(0.0f);
  t.Frames(5);
  EXPECT_TRUE(journal.empty()) << "staying inside raises nothing";
  EXPECT_TRUE(t.world.GetService<PhysicsWorld>().AreInContact(*t.zone, *t.ball));

  t.MoveBall(1.6f);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone"));
  EXPECT_EQ(t.world.GetService<PhysicsWorld>().TriggerContactCount(), 0u);
}

TEST(Triggers, OnlyPairsWithATriggerAndDifferentObjectsCount) {
  TriggerJournal journal;
  PhysicsScene t;
  SphereCollider* a = t.Sphere("A", {0, 0, 0}, 1);
  a->GetGameObject().AddComponent<TriggerRecorder>(&journal);
  t.Sphere("B", {0.5f, 0, 0}, 1)->GetGameObject().AddComponent<TriggerRecorder>(&journal);
  // A trigger on the same object as A's solid ball.
  auto* ownTrigger = a->GetGameObject().AddComponent<SphereCollider>();
  ownTrigger->SetTrigger(true);
  ownTrigger->SetCenter({0.2f, 0, 0});
  t.Frames(2);
  // B's collider is older than A's trigger, so B hears first.
  EXPECT_THAT(journal, ElementsAre("B enter A", "A enter B")) << "solid A and B never trigger";

  journal.clear();
  ownTrigger->SetTrigger(false);  // no trigger left in the pair
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("B exit A", "A exit B"));
}

TEST(Triggers, DisablingOrDeactivatingACollidingObjectExitsAtOnce) {
  TriggerJournal journal;
  Zone t(journal);
  t.MoveBall(0);
  t.Frame();
  journal.clear();

  t.ball->SetEnabled(false);
  EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone")) << "before the next step";
  journal.clear();
  t.Frames(2);
  EXPECT_TRUE(journal.empty());
  t.ball->SetEnabled(true);
  EXPECT_TRUE(journal.empty()) << "enters wait for the next step";
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone enter Ball", "Ball enter Zone"));

  journal.clear();
  t.zone->GetGameObject().SetActive(false);
  EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone"))
      << "the deactivated object's receivers still hear the exit, to clean up";
}

// A volume that only serves the picture leaves the physics while nothing draws the world,
// with the exits of its pairs, and comes back when the world is drawn again; its enabled flag
// stays on throughout.
TEST(Triggers, AVolumeForThePictureOnlyLeavesThePhysicsWhileTheWorldIsUnwatched) {
  TriggerJournal journal;
  Zone t(journal);
  t.zone->SetOnlyWhileWatched(true);
  t.MoveBall(0);
  t.Frame();
  journal.clear();

  t.world.SetWatched(false);
  EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone"));
  EXPECT_FALSE(t.zone->IsRegistered());
  EXPECT_TRUE(t.zone->IsEnabled());
  journal.clear();
  t.Frames(2);
  EXPECT_TRUE(journal.empty());
  t.zone->SetEnabled(false);
  t.zone->SetEnabled(true);  // switched on while unwatched: still out
  EXPECT_FALSE(t.zone->IsRegistered());

  t.world.SetWatched(true);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone enter Ball", "Ball enter Zone"));

  // Switched off while watched, it stays out when the world is watched again.
  t.zone->SetEnabled(false);
  t.world.SetWatched(false);
  t.world.SetWatched(true);
  EXPECT_FALSE(t.zone->IsRegistered());
}

TEST(Triggers, DestroyedColliderExitsBeforeItIsGone) {
  TriggerJournal journal;
  Zone t(journal);
  t.MoveBall(0);
  t.Frame();
  journal.clear();

  t.world.Destroy(&t.ball->GetGameObject());
  EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone"));
  journal.clear();
  t.Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(t.world.GetService<PhysicsWorld>().TriggerContactCount(), 0u);
}

TEST(Triggers, HandlersMayDestroyOrDisableCollidersMidDelivery) {
  TriggerJournal journal;
  Zone t(journal);
  SphereCollider* second = t.Sphere("Second", {6, 0, 0}, 0.5f);

  // The zone destroys every ball that enters it, and stops hearing once the second came in.
  t.zoneRecorder->onEnter = [&](Collider& other) {
    t.world.Destroy(&other.GetGameObject());
    if (&other == second) t.zone->SetEnabled(false);
  };
  t.MoveBall(0);
  second->GetTransform().SetPosition({0.3f, 0, 0});
  t.Frame();
  // Pairs go by instance id: Zone-Ball first. The zone's own collider ends inside the second
  // pair's delivery, so Second never hears an enter and gets no exit either.
  EXPECT_THAT(journal, ElementsAre("Zone enter Ball", "Ball enter Zone", "Zone enter Second",
                                   "Zone exit Ball", "Ball exit Zone", "Zone exit Second"));
  journal.clear();
  t.Frames(2);
  EXPECT_TRUE(journal.empty()) << "the destroyed balls left without further notifications";
}

TEST(Triggers, DisabledReceiversHearNothing) {
  TriggerJournal journal;
  Zone t(journal);
  t.ballRecorder->SetEnabled(false);
  t.MoveBall(0);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone enter Ball"));
}

// Pairs of colliders that stand still keep their last answer without a test; each of these
// changes leaves the transforms' own positions alone but must still be seen.
TEST(Triggers, ChangesOtherThanMovingTheObjectReachStillPairs) {
  struct Case {
    const char* what;
    std::function<void(Zone&)> change;
  };
  const Case cases[] = {
      {"box size",
       [](Zone& t) {
         t.zone->SetSize({0.1f, 0.1f, 0.1f});
       }},
      {"sphere radius", [](Zone& t) { t.ball->SetRadius(0.01f); }},
      {"centre offset",
       [](Zone& t) {
         t.ball->SetCenter({9, 0, 0});
       }},
      {"scale",
       [](Zone& t) {
         t.zone->GetTransform().SetLocalScale({0.05f, 0.05f, 0.05f});
       }},
      {"parent moved",
       [](Zone& t) {
         GameObject* holder = t.Create("Holder");
         t.ball->GetTransform().SetParent(&holder->GetTransform());
         t.Frame();  // reparenting keeps the world place: still in contact
         holder->GetTransform().SetPosition({20, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerJournal journal;
    Zone t(journal);
    t.MoveBall(1.2f);
    t.Frames(3);
    ASSERT_THAT(journal, ElementsAre("Zone enter Ball", "Ball enter Zone"));
    journal.clear();
    c.change(t);
    t.Frame();
    EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone"));
  }
}

TEST(Triggers, StillPairsKeepTheirContactAcrossOtherMoversAndReturns) {
  TriggerJournal journal;
  Zone t(journal);
  t.MoveBall(1.2f);
  SphereCollider* other = t.Sphere("Other", {30, 0, 0}, 0.5f);
  t.Frames(2);
  journal.clear();
  for (float x : {0.5f, 0.0f, -0.5f}) {  // a third collider passes through the zone
    other->GetTransform().SetPosition({x, 0, 0});
    t.Frame();
  }
  other->GetTransform().SetPosition({30, 0, 0});
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone enter Other", "Zone exit Other"));
  EXPECT_TRUE(t.world.GetService<PhysicsWorld>().AreInContact(*t.zone, *t.ball));

  // Switched off and on again without moving: the pair ends and begins again.
  journal.clear();
  t.ball->SetEnabled(false);
  t.ball->SetEnabled(true);
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone exit Ball", "Ball exit Zone", "Zone enter Ball",
                                   "Ball enter Zone"));
}

// The volume worked out here from the transform (unit scale), without anything kept.
ColliderShape FreshShape(const Collider& collider) {
  const Transform& transform = collider.GetTransform();
  const glm::vec3 center = transform.TransformPoint(collider.GetCenter());
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider))
    return ColliderShape::Box(center, transform.GetRotation(), box->GetSize() * 0.5f);
  return ColliderShape::Sphere(center, static_cast<const SphereCollider&>(collider).GetRadius());
}

// The contacts after every step must be exactly the pairs that overlap then, however few of
// the colliders moved, grew or switched between solid and trigger.
TEST(Triggers, ContactsMatchABruteForceCheckWhileSomeCollidersChange) {
  PhysicsScene t;
  RandomGenerator random(7);
  std::vector<Collider*> colliders;
  for (int i = 0; i < 40; ++i) {
    glm::vec3 at{random.Range(-6.0f, 6.0f), random.Range(-1.0f, 1.0f), random.Range(-6.0f, 6.0f)};
    Collider* collider = i % 2 ? static_cast<Collider*>(t.Box("B", at, glm::vec3(1.5f), 30.0f * i))
                               : t.Sphere("S", at, 0.8f);
    collider->SetTrigger(i % 3 == 0);
    colliders.push_back(collider);
  }
  auto& physics = t.world.GetService<PhysicsWorld>();
  for (int step = 0; step < 60; ++step) {
    // Now and then most of them change at once, so that moved colliders meet moved ones.
    const int changes = step % 10 == 9 ? 30 : 4;
    for (int change = 0; change < changes; ++change) {
      Collider* c = colliders[static_cast<std::size_t>(random.Range(0, 40))];
      switch (random.Range(0, 5)) {
        case 0:
          c->GetTransform().Translate({random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)});
          break;
        case 1:
          c->SetCenter({random.Range(-0.5f, 0.5f), 0, 0});
          break;
        case 2:
          c->SetTrigger(!c->IsTrigger());
          break;
        case 3:
          // Leaving and coming back reorders what the physics keeps of its colliders.
          c->SetEnabled(!c->IsEnabled());
          break;
        default:
          if (auto* box = dynamic_cast<BoxCollider*>(c))
            box->SetSize(glm::vec3(random.Range(0.5f, 2.5f)));
          else
            static_cast<SphereCollider*>(c)->SetRadius(random.Range(0.3f, 1.3f));
          break;
      }
    }
    t.Frame();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      for (std::size_t j = i + 1; j < colliders.size(); ++j) {
        const Collider& a = *colliders[i];
        const Collider& b = *colliders[j];
        bool expected = a.IsRegistered() && b.IsRegistered() && (a.IsTrigger() || b.IsTrigger()) &&
                        geometry::Overlaps(FreshShape(a), FreshShape(b));
        ASSERT_EQ(physics.AreInContact(a, b), expected)
            << "step " << step << " pair " << i << "," << j;
      }
    }
  }
}

TEST(Triggers, NoStepsNoNotifications) {
  TriggerJournal journal;
  Zone t(journal);
  t.world.MutableTime().timeScale = 0.0f;
  t.MoveBall(0);
  t.Frames(5);
  EXPECT_TRUE(journal.empty());
  t.world.MutableTime().timeScale = 1.0f;
  t.Frame();
  EXPECT_THAT(journal, ElementsAre("Zone enter Ball", "Ball enter Zone"));
}

}  // namespace
}  // namespace engine
