/*
 * Checks how a pool copies a template, hands the copies out and takes them back. The fixture
 * builds the template in a test world; each test then takes members with GetObject and gives them
 * back through the PoolObject on the member. Probe's static wake count is shared by all the tests,
 * so SetUp clears it, and a count that stays put afterwards proves that members were reused.
 */
#include "game/core/PoolSystem.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "game/core/PoolObject.h"
#include "tests/support/TestWorld.h"

namespace pooltest {

// A member's script: counts how many copies ever woke, so reuse can be told from creation.
class Probe : public engine::Behaviour {
  KOVRAIL_TYPE(Probe)
  static inline int Woken = 0;
  // Differs from the 5 set on the template, so a copy that lost the authored value would show 2.
  int Seats = 2;
  void Awake() override { ++Woken; }
};

}  // namespace pooltest

KOVRAIL_REGISTER_TYPE(pooltest::Probe, "Tests.PoolProbe", void)
void pooltest::Probe::Reflect(engine::TypeBuilder<Probe>& type) {
  type.Field("Seats", &Probe::Seats);
}

namespace Kovrail {
namespace {

using pooltest::Probe;

class PoolSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::Woken = 0;
    // A template with a script on itself and one on an inactive child.
    sample = t.Create("Passenger");
    sample->AddComponent<Probe>()->Seats = 5;
    auto* child = t.Create("Bag");
    child->GetTransform().SetParent(&sample->GetTransform());
    child->AddComponent<Probe>();
    child->SetActive(false);
    // Cleared again so that wakes from building the template don't count as copies.
    Probe::Woken = 0;
  }

  static std::vector<Probe*> Probes(engine::GameObject* member) {
    // Passing true takes in inactive objects; otherwise the script on the inactive child would go
    // unchecked.
    return member->GetComponentsInChildren<Probe>(true);
  }

  testing_support::TestWorld t;
  // Belongs to the world above. Pools are locals of the test bodies, so they are gone before the
  // world is.
  engine::GameObject* sample = nullptr;
};

TEST_F(PoolSystemTest, FillsWithHiddenCopiesUnderTheHolder) {
  PoolSystem pool(3, sample);
  EXPECT_TRUE(pool.Ready);
  ASSERT_EQ(pool.pooledObjects.size(), 3u);
  ASSERT_TRUE(pool.m_PoolParent);
  EXPECT_EQ(pool.m_PoolParent->GetGameObject().GetName(), "PoolParent");
  EXPECT_EQ(pool.m_PoolParent->GetChildCount(), 3u);
  for (std::size_t k = 0; k < pool.pooledObjects.size(); ++k) {
    const engine::Ref<PoolObject>& member = pool.pooledObjects[k];
    engine::GameObject& object = member->GetGameObject();
    EXPECT_TRUE(object.IsActiveSelf());  // hiding switches scripts off, not the object
    EXPECT_EQ(object.GetTransform().GetPosition(), glm::vec3(0.0f));
    EXPECT_EQ(member->_poolParent, &pool);
    EXPECT_EQ(member->_AttachedBehaviours.size(), 2u);  // the inactive child's script too
    for (Probe* probe : Probes(&object)) EXPECT_FALSE(probe->IsEnabled());
    EXPECT_EQ(object.GetComponent<Probe>()->Seats, 5);  // authored values are copied
  }
}

TEST_F(PoolSystemTest, HandsOutAndTakesBackWithoutCreatingAgain) {
  PoolSystem pool(2, sample);
  // Taken after the pool has filled, so any later rise means a new copy was made.
  const int made = Probe::Woken;
  std::set<engine::GameObject*> seen;
  for (int round = 0; round < 5; ++round) {
    engine::GameObject* a = pool.GetObject();
    engine::GameObject* b = pool.GetObject();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    for (Probe* probe : Probes(a)) EXPECT_TRUE(probe->IsEnabled());
    // Moves the member and takes it out of the holder, so the return has both to undo.
    a->GetTransform().SetPosition({4, 5, 6});
    a->GetTransform().SetParent(nullptr);
    a->GetComponent<PoolObject>()->ReturnObject();
    b->GetComponent<PoolObject>()->ReturnObject();
    // Back under the holder at the origin, scripts off.
    EXPECT_EQ(a->GetTransform().GetParent(), pool.m_PoolParent.Get());
    EXPECT_EQ(a->GetTransform().GetPosition(), glm::vec3(0.0f));
    for (Probe* probe : Probes(a)) EXPECT_FALSE(probe->IsEnabled());
    seen.insert(a);
    seen.insert(b);
  }
  // Ten hand-outs over five rounds, yet just two different objects.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(Probe::Woken, made);
  EXPECT_EQ(pool.m_PoolParent->GetChildCount(), 2u);
}

TEST_F(PoolSystemTest, ReturnedMembersComeBackFirstInFirstOut) {
  PoolSystem pool(2, sample);
  engine::GameObject* first = pool.GetObject();
  engine::GameObject* second = pool.GetObject();
  second->GetComponent<PoolObject>()->ReturnObject();
  first->GetComponent<PoolObject>()->ReturnObject();
  // The second member went back first, so it comes out first; a last-in, first-out pool would give
  // the other one.
  EXPECT_EQ(pool.GetObject(), second);
  EXPECT_EQ(pool.GetObject(), first);
}

TEST_F(PoolSystemTest, AnEmptyPoolGrowsOnDemandOnly) {
  PoolSystem pool(0, sample);
  EXPECT_TRUE(pool.Ready);
  EXPECT_TRUE(pool.pooledObjects.empty());
  EXPECT_EQ(Probe::Woken, 0);

  engine::GameObject* member = pool.GetObject();
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(Probe::Woken, 1);  // one copy; its inactive child has not woken
  // The new copy goes straight to the caller and is not listed as idle.
  EXPECT_TRUE(pool.pooledObjects.empty());
  for (Probe* probe : Probes(member)) EXPECT_TRUE(probe->IsEnabled());

  EXPECT_NE(pool.GetObject(), member);  // still none idle: a second copy
  EXPECT_EQ(Probe::Woken, 2);
}

TEST_F(PoolSystemTest, ASecondReturnDoesNotQueueTheMemberTwice) {
  PoolSystem pool(1, sample);
  engine::GameObject* member = pool.GetObject();
  auto* pooled = member->GetComponent<PoolObject>();
  // Must exist before the returns, as it has to be there when the message is logged.
  engine::LogCapture capture;
  pooled->ReturnObject();
  pooled->ReturnObject();
  EXPECT_TRUE(capture.Contains("Pool object Passenger(Clone) is already in its pool"));
  EXPECT_EQ(pool.pooledObjects.size(), 1u);
  EXPECT_EQ(pool.GetObject(), member);
  // With the member queued twice, this call would hand the same object to a second user. Instead
  // the idle list is empty after one hand-out, and a different object comes back.
  EXPECT_NE(pool.GetObject(), member);
}

TEST_F(PoolSystemTest, MembersOutlivingThePoolNoLongerReturnToIt) {
  engine::GameObject* member = nullptr;
  {
    // The inner block ends the pool's life while its member is still handed out.
    PoolSystem pool(1, sample);
    member = pool.GetObject();
  }
  auto* pooled = member->GetComponent<PoolObject>();
  // The pool clears this pointer as it goes; left set, it would dangle and the return below would
  // follow it.
  EXPECT_EQ(pooled->_poolParent, nullptr);
  engine::LogCapture capture;
  pooled->ReturnObject();
  EXPECT_TRUE(capture.Contains("Pool object Passenger(Clone) has no pool to return to"));
  // Scripts are switched off even when there is no pool to go back to.
  for (Probe* probe : Probes(member)) EXPECT_FALSE(probe->IsEnabled());
}

TEST_F(PoolSystemTest, WithoutATemplateThePoolReportsAndHandsOutNothing) {
  engine::LogCapture capture;
  PoolSystem pool(2, nullptr);
  // Ready means that filling is over, not that there is anything to hand out, so callers still
  // have to check GetObject for null.
  EXPECT_TRUE(pool.Ready);
  EXPECT_EQ(pool.GetObject(), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Pool has no sample object to copy!"));
}

}  // namespace
}  // namespace Kovrail
