/*
 * Pins down the life of a single tween: delay, start, easing, loops, pausing, restarting,
 * completing, killing and the link to an owner. Each test builds a tween on a recording target,
 * advances the manager in fixed steps and looks at the writes and the journal, so a missing or
 * doubled write shows up as well as a wrong value. Many steps are binary fractions such as 0.25,
 * which add up without rounding and allow exact comparisons. Handles are kept past the end of
 * their tweens to check that they then do nothing.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/math/MathUtils.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Step;
using testing::Target;

class TweenFixture : public ::testing::Test {
 protected:
  // Leaves the ease at its default, so tests that need a straight line must set Ease::Linear
  // themselves.
  Tweener<float> FloatTo(float end, float duration) {
    return tweens.To<float>(target.Getter(), target.Setter(), end, duration);
  }

  TweenManager tweens;
  Target<float> target;
  Journal journal;
};

using Tween = TweenFixture;

TEST_F(Tween, FollowsOutQuadByDefaultAndEndsOnExactlyTheEndValueOnce) {
  // 0.3 -> 0.1: a + (b - a) * 1 is not 0.1 in float, so the end must be set, not computed.
  target.value = 0.3f;
  FloatTo(0.1f, 1.0f).OnComplete(journal.Note("complete"));
  // OutQuad is 1 - (1 - t)^2, so t = 0.25, 0.5 and 0.75 give 0.4375, 0.75 and 0.9375 of the way
  // from 0.3 to 0.1.
  Step(tweens, 3, 0.25f);
  ASSERT_EQ(target.writes.size(), 3u);
  // The first update already shows the elapsed quarter, not the start value.
  EXPECT_NEAR(target.writes[0], 0.3f - 0.2f * 0.4375f, 1e-6f);
  EXPECT_NEAR(target.writes[1], 0.3f - 0.2f * 0.75f, 1e-6f);
  EXPECT_NEAR(target.writes[2], 0.3f - 0.2f * 0.9375f, 1e-6f);
  EXPECT_TRUE(journal.entries.empty());

  // One step is enough to finish. The other three would expose a repeated end value or a second
  // completion.
  Step(tweens, 4, 0.25f);
  ASSERT_EQ(target.writes.size(), 4u);
  EXPECT_EQ(target.writes[3], 0.1f);
  EXPECT_EQ(journal.entries, std::vector<std::string>{"complete"});
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tween, FrameTimesThatDoNotSumExactlyStillEndOnTime) {
  auto tween = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
  // 0.1 has no exact binary form, so ten steps need not add up to exactly 1. The tween must still
  // end on the tenth, without an eleventh write.
  Step(tweens, 10, 0.1f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(target.value, 1.0f);
  EXPECT_EQ(target.writes.size(), 10u);
}

TEST_F(Tween, DelayWaitsThenReadsTheStartValueAndCarriesTheRemainder) {
  auto tween =
      FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(journal.Note("start"));
  Step(tweens, 1, 0.25f);
  target.value = 0.5f;  // changed while the tween waits: this is where it starts from
  // 0.375 s have passed, still short of the 0.5 s delay. A waiting tween writes nothing but counts
  // as playing.
  Step(tweens, 1, 0.125f);
  EXPECT_TRUE(target.writes.empty());
  EXPECT_TRUE(tween.IsPlaying());

  Step(tweens, 1, 0.25f);  // 0.125 s past the delay
  EXPECT_EQ(journal.entries, std::vector<std::string>{"start"});
  ASSERT_EQ(target.writes.size(), 1u);
  // The start value is 0.5, so half the range is left, and an eighth of it gives 0.5625.
  EXPECT_FLOAT_EQ(target.writes[0], 0.5f + 0.5f * 0.125f);
  // This makes 0.875 s of running time, and the next 0.125 s completes the second. If the
  // remainder past the delay had been dropped, the tween would still be running at the end.
  Step(tweens, 1, 0.75f);
  EXPECT_TRUE(tween.IsActive());
  Step(tweens, 1, 0.125f);
  EXPECT_EQ(target.value, 1.0f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(journal.entries.size(), 1u);
}

TEST_F(Tween, ZeroDurationCompletesOnItsFirstUpdate) {
  target.value = 3.0f;
  FloatTo(7.0f, 0.0f).OnComplete(journal.Note("complete"));
  EXPECT_TRUE(target.writes.empty());
  // A step of no time at all must finish it, although elapsed over duration would be 0 / 0 here.
  tweens.Update(0.0f, 0.0f);
  EXPECT_EQ(target.writes, std::vector<float>{7.0f});
  EXPECT_EQ(journal.entries, std::vector<std::string>{"complete"});
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tween, RestartLoopsReplayFromTheStartAndCompleteAfterTheLast) {
  FloatTo(1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(3)
      .OnStepComplete(journal.Note("step"))
      .OnComplete(journal.Note("complete"));
  Step(tweens, 6, 0.5f);
  // At the end of an inner loop the value is already the start of the next one, so 1.0 appears
  // only after the last loop.
  EXPECT_EQ(target.writes, (std::vector<float>{0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f}));
  // The last loop counts as a step too, and its step note comes before the completion.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"step", "step", "step", "complete"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tween, YoyoLoopsPlayBackAndAnEvenCountEndsAtTheStart) {
  target.value = 2.0f;
  FloatTo(4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Step(tweens, 4, 0.5f);
  // The way back starts from the end value, so there is no jump at the turn: 2 to 4 in the first
  // second, 4 to 2 in the next.
  EXPECT_EQ(target.writes, (std::vector<float>{3.0f, 4.0f, 3.0f, 2.0f}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tween, EndlessLoopsNeverCompleteUntilCompletedByHand) {
  auto tween =
      FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete(journal.Note("complete"));
  // 125 s in loops of 0.5 s is exactly 250 loops, so the last step falls on a loop's start.
  Step(tweens, 1000, 0.125f);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_FLOAT_EQ(target.value, 0.0f);  // 125 whole loops: at the start of the next
  EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
  // Completing goes to the end value even though the loops themselves would show 0 at this moment.
  tween.Complete();
  EXPECT_EQ(target.value, 1.0f);
  EXPECT_EQ(journal.entries, std::vector<std::string>{"complete"});
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(Tween, IntegerCountersShowOnlyWholeValuesAndLoopForever) {
  Target<int> dots;
  tweens.To<int>(dots.Getter(), dots.Setter(), 3, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
  // Sixteen steps make two loops. The values are rounded, not cut off: 2.625 becomes 3, which
  // truncation would never show before the restart. Each step writes, even when the whole number
  // stays the same.
  Step(tweens, 16, 0.125f);
  // round(3 t) for t = 1/8 .. 7/8, then the restart at every whole second.
  const std::vector<int> loop{0, 1, 1, 2, 2, 2, 3, 0};
  std::vector<int> expected = loop;
  expected.insert(expected.end(), loop.begin(), loop.end());
  EXPECT_EQ(dots.writes, expected);
}

TEST_F(Tween, VectorColourAndRotationTweens) {
  Target<Vector3> position;
  Target<Vector4> colour;
  Target<Quaternion> rotation;
  position.value = Vector3(0, 0, 0);
  colour.value = Vector4(1, 1, 1, 1);
  rotation.value = MathUtils::Identity();
  const Quaternion turned = MathUtils::AngleAxis(90, Vector3(0, 1, 0));
  tweens.To(position.Getter(), position.Setter(), Vector3(2, 4, -6), 1.0f).SetEase(Ease::Linear);
  tweens.To(colour.Getter(), colour.Setter(), Vector4(1, 0, 0, 0.5f), 1.0f).SetEase(Ease::Linear);
  tweens.To(rotation.Getter(), rotation.Setter(), turned, 1.0f).SetEase(Ease::Linear);

  // Half way, each component is the mean of its two ends: position y is (0 + 4) / 2 = 2 and colour
  // alpha is (1 + 0.5) / 2 = 0.75. The rotation is compared as an angle with a tolerance.
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(position.value, Vector3(1, 2, -3));
  EXPECT_EQ(colour.value, Vector4(1, 0.5f, 0.5f, 0.75f));
  EXPECT_NEAR(MathUtils::Angle(rotation.value, MathUtils::AngleAxis(45, Vector3(0, 1, 0))), 0.0f,
              0.05f);
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(position.value, Vector3(2, 4, -6));
  EXPECT_EQ(colour.value, Vector4(1, 0, 0, 0.5f));
  // Exact equality holds here because the end rotation is set and not interpolated.
  EXPECT_EQ(rotation.value, turned);
}

TEST_F(Tween, FromFormsShowTheirStartAtOnce) {
  target.value = 5.0f;
  // The current value becomes the end and the given one the start, which is written before any
  // update.
  FloatTo(0.0f, 1.0f).SetEase(Ease::Linear).From();  // from 0 to the current 5
  EXPECT_EQ(target.writes, std::vector<float>{0.0f});
  Step(tweens, 1, 0.5f);
  EXPECT_FLOAT_EQ(target.value, 2.5f);
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(target.value, 5.0f);

  Target<float> alpha;
  alpha.value = 0.4f;
  // With an argument, From sets only the start: the end stays 1 and the current 0.4 is dropped.
  // Starting from 0.4 would give 0.55 after a quarter, not 0.25.
  tweens.To<float>(alpha.Getter(), alpha.Setter(), 1.0f, 1.0f).SetEase(Ease::Linear).From(0.0f);
  EXPECT_EQ(alpha.value, 0.0f);
  Step(tweens, 1, 0.25f);
  EXPECT_FLOAT_EQ(alpha.value, 0.25f);
}

TEST_F(Tween, CustomEasesFromCurvesAndFunctions) {
  // A constant-1 curve jumps straight to the end, as authored door curves do.
  FloatTo(10.0f, 1.0f).SetEase(FloatCurve::Constant(0, 1, 1));
  Step(tweens, 1, 0.1f);
  EXPECT_FLOAT_EQ(target.value, 10.0f);

  Target<float> other;
  tweens.To<float>(other.Getter(), other.Setter(), 8.0f, 2.0f).SetEase([](float t) {
    return t * t * t;
  });
  // One second of two is t = 0.5, whose cube is 0.125, and an eighth of 8 is 1.
  Step(tweens, 1, 1.0f);
  EXPECT_FLOAT_EQ(other.value, 1.0f);

  // Curves on another time range are stretched over the tween.
  Target<float> third;
  tweens.To<float>(third.Getter(), third.Setter(), 1.0f, 1.0f)
      .SetEase(FloatCurve::EaseInOut(0, 0, 4, 1));
  // A quarter of the tween is read at curve time 1 of 4. The curve gives 3 t^2 - 2 t^3 = 0.1875 -
  // 0.03125 = 0.15625 there. Read at time 0.25 without stretching, it would give only about 0.011.
  Step(tweens, 1, 0.25f);
  EXPECT_NEAR(third.value, 3 * 0.0625f - 2 * 0.015625f, 1e-6f);
}

TEST_F(Tween, UnscaledTweensRunWhileTimeIsStopped) {
  Target<float> scaled;
  auto paused = tweens.To<float>(scaled.Getter(), scaled.Setter(), 1.0f, 1.0f);
  auto running = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  // The first argument is scaled time, here stopped, and the second is unscaled time, which
  // SetUpdate(true) selects.
  for (int i = 0; i < 4; ++i) tweens.Update(0.0f, 0.25f);
  EXPECT_EQ(target.value, 1.0f);
  EXPECT_FALSE(running.IsActive());
  EXPECT_TRUE(paused.IsActive());
  EXPECT_EQ(scaled.value, 0.0f);
}

TEST_F(Tween, PauseHoldsTheTweenUntilPlay) {
  auto tween = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
  Step(tweens, 1, 0.25f);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_TRUE(tween.IsActive());
  // A full second, as long as the whole tween, so any time leaking through the pause would finish
  // it.
  Step(tweens, 4, 0.25f);
  EXPECT_FLOAT_EQ(target.value, 0.25f);
  tween.Play();
  Step(tweens, 1, 0.25f);
  EXPECT_FLOAT_EQ(target.value, 0.5f);
  // Elapsed leaves out the paused second: 0.25 before it and 0.25 after.
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
}

TEST_F(Tween, OneBuiltCallbackServesEveryTweenItIsHandedTo) {
  // One shared function object that the tweens hold by reference count, which lets the last check
  // see whether they released it.
  const TweenCallback complete =
      std::make_shared<const std::function<void()>>(journal.Note("complete"));
  FloatTo(1.0f, 0.5f).OnComplete(complete);
  FloatTo(2.0f, 1.0f).OnComplete(complete);
  auto killed = FloatTo(3.0f, 1.0f).OnComplete(complete);
  Step(tweens, 1, 0.25f);
  killed.Kill();
  Step(tweens, 4, 0.25f);
  // Once per tween that completed; the killed one never calls it.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"complete", "complete"}));
  EXPECT_EQ(complete.use_count(), 1);  // the ended tweens let go of it
}

TEST_F(Tween, KillWithoutCompletingLeavesTheValueAndSkipsOnComplete) {
  auto tween = FloatTo(1.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete(journal.Note("complete"))
                   .OnKill(journal.Note("kill"));
  Step(tweens, 1, 0.25f);
  tween.Kill();
  Step(tweens, 8, 0.25f);
  // The single write is from before the kill: no jump to 1 and nothing from the eight later steps.
  EXPECT_EQ(target.writes, std::vector<float>{0.25f});
  EXPECT_EQ(journal.entries, std::vector<std::string>{"kill"});

  // The handle is inert now.
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(tween.IsPlaying());
  // Calls on a dead handle can still be chained but change nothing, so "late" is never noted.
  tween.SetLoops(3).OnComplete(journal.Note("late")).Complete();
  tween.Play();
  Step(tweens, 8, 0.25f);
  EXPECT_EQ(target.writes.size(), 1u);
  EXPECT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Tween, KillWithCompletingJumpsToTheEndThenCallsBack) {
  auto tween =
      FloatTo(1.0f, 1.0f).OnComplete(journal.Note("complete")).OnKill(journal.Note("kill"));
  Step(tweens, 1, 0.25f);
  tween.Kill(true);
  EXPECT_EQ(target.value, 1.0f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(Tween, CompletingBeforeTheFirstUpdateStartsItFirst) {
  target.value = 2.0f;
  FloatTo(6.0f, 1.0f)
      .SetDelay(3.0f)
      .OnStart(journal.Note("start"))
      .OnComplete(journal.Note("complete"))
      .Complete();
  // The rest of the delay is skipped. The tween still runs its start note first, then writes the
  // end value with nothing in between.
  EXPECT_EQ(target.writes, std::vector<float>{6.0f});
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(Tween, ExpiredLinkKillsWithoutTouchingSetterOrCallbacks) {
  auto owner = std::make_shared<int>(0);
  auto tween = FloatTo(1.0f, 1.0f)
                   .SetLink(owner)
                   .OnUpdate(journal.Note("update"))
                   .OnComplete(journal.Note("complete"))
                   .OnKill(journal.Note("kill"));
  Step(tweens, 1, 0.25f);
  ASSERT_EQ(target.writes.size(), 1u);
  // Drops the "update" from the first step, so that an empty journal below speaks only of the time
  // after the owner is gone.
  journal.entries.clear();

  // The link does not keep its owner alive, so this releases the last reference. Unlike an
  // ordinary kill, the end that follows does not even run OnKill.
  owner.reset();
  Step(tweens, 8, 0.25f);
  EXPECT_EQ(target.writes.size(), 1u);
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);

  // Completing a tween whose owner is gone is just as silent.
  auto other = std::make_shared<int>(0);
  auto pending = FloatTo(5.0f, 1.0f).SetLink(other).OnComplete(journal.Note("complete"));
  other.reset();
  pending.Kill(true);
  EXPECT_EQ(target.writes.size(), 1u);
  EXPECT_TRUE(journal.entries.empty());
}

// Restarting a tween each step gives the same values as killing it and making a new one
// each step, without a new tween; an ended tween cannot be restarted.
TEST_F(Tween, RestartPlaysAgainAsANewTweenWould) {
  Target<float> remade;
  Tweener<float> kept = FloatTo(1.0f, 0.2f).SetEase(Ease::OutQuad).OnStart(journal.Note("start"));
  // The first entry repeats the values of the tween made above; the others are restarts. They
  // cover the same end again, a turn back with another duration, and a turn forward.
  const float ends[] = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  const float seconds[] = {0.2f, 0.2f, 0.5f, 0.5f, 0.2f};
  for (int i = 0; i < 5; ++i) {
    if (i > 0) {
      EXPECT_TRUE(kept.Restart(ends[i], seconds[i]));
    }
    // Keeps a single remade tween alive at a time. In the first round nothing matches yet.
    tweens.Kill("remade");
    tweens.To<float>(remade.Getter(), remade.Setter(), ends[i], seconds[i])
        .SetEase(Ease::OutQuad)
        .SetId("remade");
    Step(tweens, 1, 1.0f / 60.0f);
  }
  // Compared exactly: a restart must begin from the current value and count the same time as a
  // fresh tween.
  EXPECT_EQ(target.writes, remade.writes);
  EXPECT_EQ(journal.entries.size(), 5u) << "each restart starts again";
  EXPECT_EQ(tweens.ActiveCount(), 2);
  // The last tweens need 12 frames for 0.2 s and have had one, so 20 more end both.
  Step(tweens, 20, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(target.value, 1.0f);
  EXPECT_FALSE(kept.Restart(0.0f, 0.2f));
  EXPECT_FLOAT_EQ(target.value, 1.0f);
}

TEST_F(Tween, MissingSetterGivesAnInertHandle) {
  // Has to exist before the call so that the error is captured.
  LogCapture capture;
  auto tween = tweens.To<float>(target.Getter(), nullptr, 1.0f, 1.0f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Tween: a tween needs both a getter and a setter"));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
