/*
 * Checks the manager's side of tweening: killing, pausing, playing and completing by id or all at
 * once, what a callback may do to tweens during an update, and how each world keeps its tweens
 * apart. The tests put linear tweens on recording targets, advance them with Step, and compare the
 * values written, the journal of callbacks and the active count. Targets start at zero, so a
 * linear tween to 1 over one second shows its elapsed seconds as its value: 0.25 s reads 0.25.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/tween/TweenTestSupport.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace tween_manager_test {

using testing::Journal;
using testing::Step;
using testing::Target;

class TweenManagerFixture : public ::testing::Test {
 protected:
  // Passes no start value: the tween reads it through the getter. Returning the tweener lets each
  // test chain an id and callbacks.
  Tweener<float> Linear(Target<float>& t, float end, float duration) {
    return tweens.To<float>(t.Getter(), t.Setter(), end, duration).SetEase(Ease::Linear);
  }

  engine::TweenManager tweens;
  Target<float> a, b, c;
  Journal journal;
};

using TweenManager = TweenManagerFixture;

TEST_F(TweenManager, KillByIdCountsAndStopsOnlyMatchingTweens) {
  int marker = 0;
  Linear(a, 1.0f, 1.0f).SetId(123).OnComplete(journal.Note("a done"));
  Linear(b, 1.0f, 1.0f).SetId(123);
  Linear(c, 1.0f, 1.0f).SetId("dots");
  auto byTarget = Linear(a, 5.0f, 1.0f).SetId(&marker);
  // A quarter step leaves the values between their ends, so a kill that wrongly completed b would
  // show 1 and not 0.25.
  Step(tweens, 1, 0.25f);

  EXPECT_EQ(tweens.Kill(456), 0);
  EXPECT_EQ(tweens.Kill(TweenId()), 0);  // an unset id matches nothing
  EXPECT_TRUE(tweens.IsTweening(123));
  EXPECT_EQ(tweens.Kill(123), 2);
  EXPECT_FALSE(tweens.IsTweening(123));
  EXPECT_EQ(tweens.Kill(123), 0);
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_FLOAT_EQ(b.value, 0.25f);

  // With true the tween is completed before it is killed, so c jumps from 0.25 to 1.
  EXPECT_EQ(tweens.Kill(std::string("dots"), true), 1);
  EXPECT_EQ(c.value, 1.0f);
  // The tween identified by the address of marker is left. It shares target a with a killed one,
  // so a kill by id does not spread through the target.
  EXPECT_EQ(tweens.ActiveCount(), 1);
  EXPECT_EQ(tweens.Kill(&marker), 1);
  EXPECT_FALSE(byTarget.IsActive());
}

TEST_F(TweenManager, PlayPauseAndCompleteById) {
  Linear(a, 1.0f, 1.0f).SetId(7);
  Linear(b, 1.0f, 1.0f).SetId(7);
  // Paused before their first update, the tweens write nothing, and the 0.5 s that passes is not
  // made up later: one step after Play reads 0.25, not 0.75.
  EXPECT_EQ(tweens.Pause(7), 2);
  Step(tweens, 2, 0.25f);
  EXPECT_TRUE(a.writes.empty());
  EXPECT_EQ(tweens.Play(7), 2);
  Step(tweens, 1, 0.25f);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_EQ(tweens.Complete(7), 2);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManager, KillAllWithAndWithoutCompleting) {
  Linear(a, 1.0f, 1.0f).OnComplete(journal.Note("a done"));
  // The appended tween counts as part of its sequence, so a's tween and the sequence make 2, not
  // 3.
  tweens.CreateSequence().Append(Linear(b, 2.0f, 1.0f));
  EXPECT_EQ(tweens.ActiveCount(), 2);
  EXPECT_EQ(tweens.KillAll(true), 2);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(b.value, 2.0f);
  EXPECT_EQ(journal.entries, std::vector<std::string>{"a done"});

  Linear(c, 1.0f, 1.0f).OnComplete(journal.Note("c done"));
  Step(tweens, 1, 0.5f);
  // Without the argument nothing is completed: c stays half way and its note is not written.
  EXPECT_EQ(tweens.KillAll(), 1);
  EXPECT_FLOAT_EQ(c.value, 0.5f);
  EXPECT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManager, TweensCreatedInACallbackFirstMoveOnTheNextUpdate) {
  Linear(a, 1.0f, 0.5f).OnComplete([&] { Linear(b, 1.0f, 1.0f); });
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_TRUE(b.writes.empty());
  EXPECT_EQ(tweens.ActiveCount(), 1);
  // Only this frame's 0.5 s counts for b. Had it moved in the update that created it, it would be
  // at 1 by now.
  Step(tweens, 1, 0.5f);
  EXPECT_FLOAT_EQ(b.value, 0.5f);
}

TEST_F(TweenManager, KillingFromCallbacksIsSafe) {
  // The first tween, on its first update, kills a later one, itself, and by id a third.
  Tween later, self;
  self = Linear(a, 1.0f, 1.0f)
             .OnUpdate([&] {
               later.Kill();
               self.Kill();
               tweens.Kill("third", true);
             })
             .OnComplete(journal.Note("a done"));
  // Assigned after the callback was made, which works because the callback captures the handle by
  // reference and first runs in Step.
  later = Linear(b, 1.0f, 1.0f);
  Linear(c, 1.0f, 1.0f).SetId("third");
  // In the first frame a writes 0.25 and its callback then kills b before it has written, kills a
  // itself, and completes c at 1. The two further frames would add writes if anything were still
  // running.
  Step(tweens, 3, 0.25f);
  EXPECT_EQ(a.writes, std::vector<float>{0.25f});
  EXPECT_TRUE(b.writes.empty());
  EXPECT_EQ(c.writes, std::vector<float>{1.0f});
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManager, ACallbackMayCompleteItsOwnTween) {
  Tween self;
  self = Linear(a, 1.0f, 1.0f)
             .OnUpdate([&] { self.Complete(); })
             .OnComplete(journal.Note("a done"))
             .OnKill(journal.Note("a killed"));
  // The first frame writes 0.25, then Complete writes 1 and runs both notes. The second frame must
  // add nothing.
  Step(tweens, 2, 0.25f);
  EXPECT_EQ(a.writes, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a done", "a killed"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManager, ACallbackMayKillAllWithCompletion) {
  Linear(a, 1.0f, 1.0f).OnStart([&] {
    tweens.KillAll(true);
    Linear(c, 1.0f, 1.0f);  // created after the kill: survives it
  });
  Linear(b, 2.0f, 1.0f).OnComplete(journal.Note("b done"));
  Step(tweens, 1, 0.25f);
  // OnStart runs before the first write, so a goes straight to 1 with no 0.25 in between, and b
  // completes before its own turn.
  EXPECT_EQ(a.writes, std::vector<float>{1.0f});
  EXPECT_EQ(b.writes, std::vector<float>{2.0f});
  EXPECT_EQ(journal.entries, std::vector<std::string>{"b done"});
  EXPECT_EQ(tweens.ActiveCount(), 1);
  Step(tweens, 1, 0.25f);
  EXPECT_FLOAT_EQ(c.value, 0.25f);
}

TEST_F(TweenManager, ACallbackMayReplaceItself) {
  auto tween = Linear(a, 1.0f, 1.0f);
  tween.OnUpdate([&] {
    std::string big(200, 'x');  // captured state large enough to live on the heap
    // Replaces the callback while it is still running. The first frame only makes the swap; frames
    // two and three each add one "x".
    tween.OnUpdate([&, big] { journal.entries.push_back(big.substr(0, 1)); });
  });
  Step(tweens, 3, 0.25f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"x", "x"}));
}

TEST_F(TweenManager, UpdateFromInsideACallbackIsIgnored) {
  // If the inner call counted, a second write or a larger value would appear for this frame.
  Linear(a, 1.0f, 1.0f).OnUpdate([&] { tweens.Update(0.25f, 0.25f); });
  Step(tweens, 1, 0.25f);
  EXPECT_EQ(a.writes, std::vector<float>{0.25f});
}

// Each world steps its own tweens; they go with it, and a later world starts with none.
TEST_F(TweenManager, EachWorldHasItsOwnManager) {
  auto first = std::make_unique<testing_support::TestWorld>();
  engine::TweenManager& mine = first->world.GetService<engine::TweenManager>();
  mine.To<float>(a.Getter(), a.Setter(), 1.0f, 1.0f).SetEase(Ease::Linear).SetId("world");
  {
    testing_support::TestWorld other;
    engine::TweenManager& theirs = other.world.GetService<engine::TweenManager>();
    EXPECT_NE(&theirs, &mine);
    EXPECT_FALSE(theirs.IsTweening("world"));
    other.Frames(30);
  }
  EXPECT_TRUE(a.writes.empty()) << "another world's frames leave this world's tweens alone";
  // Thirty frames bring a to 0.5, which is half a second at 60 frames a second.
  first->Frames(30);
  EXPECT_NEAR(a.value, 0.5f, 1e-4f);
  first.reset();
  testing_support::TestWorld later;
  EXPECT_EQ(later.world.GetService<engine::TweenManager>().ActiveCount(), 0);
}

}  // namespace tween_manager_test
}  // namespace engine
