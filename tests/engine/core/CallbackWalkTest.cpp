#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using WalkJournal = std::vector<std::string>;

// Notes its Update and LateUpdate; `onUpdate` lets a test change the world mid-walk.
class Walker : public Behaviour {
 public:
  Walker(WalkJournal* journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}
  void Update() override {
    m_journal->push_back(m_tag);
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { m_journal->push_back(m_tag + ".late"); }
  std::function<void()> onUpdate;

 private:
  WalkJournal* m_journal;
  std::string m_tag;
};

// Overrides no frame callback: it leaves the walks after its first visit.
struct Quiet : Behaviour {};

WalkJournal Updates(const WalkJournal& journal) {
  WalkJournal out;
  for (const auto& entry : journal)
    if (entry.find('.') == std::string::npos) out.push_back(entry);
  return out;
}

struct CallbackWalk : ::testing::Test {
  WalkJournal journal;
  testing_support::TestWorld t;

  Walker* Add(const char* tag) {
    auto* object = t.Create(tag);
    object->AddComponent<Quiet>();
    return object->AddComponent<Walker>(&journal, tag);
  }
  WalkJournal UpdatesOfOneFrame() {
    journal.clear();
    t.Frame();
    return Updates(journal);
  }
};

TEST_F(CallbackWalk, ChangesMadeDuringAWalkApplyToTheRestOfThatWalk) {
  Walker* first = Add("first");
  Walker* actor = Add("actor");
  Walker* b = Add("b");
  Walker* c = Add("c");
  Walker* d = Add("d");
  Walker* e = Add("e");
  t.Frame();  // everyone started
  c->GetGameObject().SetActive(false);
  d->SetEnabled(false);
  first->SetEnabled(false);
  EXPECT_EQ(UpdatesOfOneFrame(), (WalkJournal{"actor", "b", "e"}));

  bool acted = false;
  actor->onUpdate = [&] {
    if (std::exchange(acted, true)) return;
    first->SetEnabled(true);  // behind the walk: from the next walk on
    b->GetGameObject().SetActive(false);
    c->GetGameObject().SetActive(true);  // ahead: still in this walk
    d->SetEnabled(true);
    t.world.Destroy(&e->GetGameObject());
  };
  journal.clear();
  t.Frame();
  EXPECT_EQ(Updates(journal), (WalkJournal{"actor", "c", "d"}));
  EXPECT_EQ(journal.back(), "d.late") << "first is back for LateUpdate, which walks later";
  EXPECT_EQ(journal[journal.size() - 4], "first.late");

  // Returning behaviours take their old places, also after the destroyed one is compacted away.
  EXPECT_EQ(UpdatesOfOneFrame(), (WalkJournal{"first", "actor", "c", "d"}));
  first->GetGameObject().SetActive(false);
  c->SetEnabled(false);
  Add("late");
  b->GetGameObject().SetActive(true);
  c->SetEnabled(true);
  first->GetGameObject().SetActive(true);
  EXPECT_EQ(UpdatesOfOneFrame(), (WalkJournal{"first", "actor", "b", "c", "d", "late"}));
}

TEST_F(CallbackWalk, ABehaviourThatLeavesTheWalkItselfDoesNotSkipItsNeighbours) {
  Walker* a = Add("a");
  Walker* b = Add("b");
  Add("c");
  t.Frame();
  // Deactivating itself, or disabling and re-enabling itself, are the cases where the walk's
  // place in the changed list must be found again.
  a->onUpdate = [&] { a->GetGameObject().SetActive(false); };
  b->onUpdate = [&] {
    b->SetEnabled(false);
    b->SetEnabled(true);
  };
  EXPECT_EQ(UpdatesOfOneFrame(), (WalkJournal{"a", "b", "c"}));
  EXPECT_EQ(UpdatesOfOneFrame(), (WalkJournal{"b", "c"}));
}

}  // namespace
}  // namespace engine
