/*
 * Builds sequences on a manager owned by the fixture, moves them on by fixed time steps, and
 * checks the values that reach the targets and the order of the callbacks noted in the journal.
 * The timeline has to be laid out before the first step, since a sequence takes no changes once it
 * has started. Stepping the manager then drives the sequence, and through it the nested tweens and
 * callbacks. Linear tweens keep the expected values plain fractions of the elapsed time.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Step;
using testing::Target;

class SequenceFixture : public ::testing::Test {
 protected:
  Tweener<float> Linear(Target<float>& t, float end, float duration) {
    return tweens.To<float>(t.Getter(), t.Setter(), end, duration).SetEase(Ease::Linear);
  }

  TweenManager tweens;
  Target<float> a, b;
  Journal journal;
};

using Sequence = SequenceFixture;

// The value at 1.5 s decides this test: the second tween runs from 1 to 0, so halfway it shows
// 0.5. Had its start been read when the sequence was built, it would run from 0 to 0.
TEST_F(Sequence, AppendPlaysOneAfterAnotherAndReadsEachStartWhenReached) {
  // Fade in, then out again: the second tween starts from where the first ended.
  auto sequence =
      tweens.CreateSequence().Append(Linear(a, 1.0f, 1.0f)).Append(Linear(a, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);
  Step(tweens, 1, 0.5f);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  Step(tweens, 2, 0.5f);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(a.value, 0.0f);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Join starts b together with the tween appended before it, and Insert takes an absolute time. The
// duration is the latest end: a ends at 1, b at 2, the inserted tween at 2.5 + 0.5 = 3.
TEST_F(Sequence, JoinAndInsertOverlapTweens) {
  auto sequence = tweens.CreateSequence()
                      .Append(Linear(a, 1.0f, 1.0f))
                      .Join(Linear(b, 2.0f, 2.0f))
                      .Insert(2.5f, Linear(a, 5.0f, 0.5f));
  EXPECT_FLOAT_EQ(sequence.Duration(), 3.0f);
  Step(tweens, 1, 0.5f);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  EXPECT_FLOAT_EQ(b.value, 0.5f);
  Step(tweens, 4, 0.5f);  // 2.5 s: b done, the inserted tween just begun
  EXPECT_EQ(b.value, 2.0f);
  EXPECT_EQ(a.value, 1.0f);
  Step(tweens, 1, 0.25f);
  EXPECT_FLOAT_EQ(a.value, 3.0f);
  Step(tweens, 1, 0.25f);
  EXPECT_EQ(a.value, 5.0f);
  EXPECT_FALSE(sequence.IsActive());
}

// Before the prepends, a runs from 0 to 1 s and b from 1.5 to 2. The prepended 0.25 s moves them
// all: a ends at 1.25, the callback inserted at 0.5 fires at 0.75, and b runs from 1.75 to 2.25.
// PrependCallback comes last, which puts its callback at 0, ahead of the interval.
TEST_F(Sequence, IntervalsAndCallbacksKeepTheirPlaceInTime) {
  auto sequence = tweens.CreateSequence();
  sequence.Append(
      Linear(a, 1.0f, 1.0f).OnStart(journal.Note("a start")).OnComplete(journal.Note("a done")));
  sequence.AppendCallback(journal.Note("after a"));
  sequence.AppendInterval(0.5f);
  sequence.Append(Linear(b, 1.0f, 0.5f).OnStart(journal.Note("b start")));
  sequence.InsertCallback(0.5f, journal.Note("at 0.5"));
  sequence.PrependInterval(0.25f);  // everything moves 0.25 s later
  sequence.PrependCallback(journal.Note("first"));
  sequence.OnComplete(journal.Note("sequence done"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.25f);

  Step(tweens, 1, 0.25f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"first", "a start"}));
  EXPECT_EQ(a.value, 0.0f);
  Step(tweens, 3, 0.25f);  // 1.0 s
  EXPECT_FLOAT_EQ(a.value, 0.75f);
  EXPECT_EQ(journal.entries.back(), "at 0.5");
  Step(tweens, 1, 0.25f);  // 1.25 s: a ends, the callback after it fires
  EXPECT_EQ(journal.entries.back(), "after a");
  Step(tweens, 2, 0.25f);  // 1.75 s: b starts after the half-second gap
  EXPECT_EQ(journal.entries.back(), "b start");
  EXPECT_EQ(b.value, 0.0f);
  Step(tweens, 2, 0.25f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"first", "a start", "at 0.5", "a done",
                                                       "after a", "b start", "sequence done"}));
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_FALSE(sequence.IsActive());
}

// One 10 s step passes the whole 2 s timeline. The items still run in time order, and each tween
// writes its end value once with nothing in between.
TEST_F(Sequence, ALongFrameStillRunsEveryItemInOrder) {
  tweens.CreateSequence()
      .Append(Linear(a, 1.0f, 1.0f).OnComplete(journal.Note("a done")))
      .AppendCallback(journal.Note("callback"))
      .Append(
          Linear(b, 1.0f, 1.0f).OnStart(journal.Note("b start")).OnComplete(journal.Note("b done")))
      .OnComplete(journal.Note("sequence done"));
  Step(tweens, 1, 10.0f);
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"a done", "callback", "b start", "b done", "sequence done"}));
  EXPECT_EQ(a.writes, std::vector<float>{1.0f});
  EXPECT_EQ(b.writes, std::vector<float>{1.0f});
}

// One pass lasts 0.5 s, and SetLoops(2) means two passes in all, not two repeats. The callback
// inside the timeline fires on each pass, OnComplete only after the last.
TEST_F(Sequence, RestartLoopsRewindTheTimelineAndCompleteOnce) {
  // A blink: to the flash colour and back, twice.
  a.value = 0.0f;
  tweens.CreateSequence()
      .Append(Linear(a, 1.0f, 0.25f))
      .Append(Linear(a, 0.0f, 0.25f))
      .AppendCallback(journal.Note("pass"))
      .SetLoops(2)
      .OnComplete(journal.Note("done"));
  Step(tweens, 1, 0.25f);
  EXPECT_EQ(a.value, 1.0f);
  Step(tweens, 2, 0.25f);  // into the second pass
  EXPECT_EQ(a.value, 1.0f);
  Step(tweens, 1, 0.25f);
  EXPECT_EQ(a.value, 0.0f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"pass", "pass", "done"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// At the kill a is halfway and b has not begun. Completing runs the rest of the timeline in order,
// so b reaches 3 as well, and OnKill comes after OnComplete.
TEST_F(Sequence, KillWithCompleteJumpsEveryNestedTweenToItsEndAndCallsBack) {
  auto sequence = tweens.CreateSequence()
                      .Append(Linear(a, 1.0f, 1.0f).OnComplete(journal.Note("a done")))
                      .AppendCallback(journal.Note("callback"))
                      .Append(Linear(b, 3.0f, 1.0f).OnComplete(journal.Note("b done")))
                      .OnComplete(journal.Note("sequence done"))
                      .OnKill(journal.Note("sequence killed"));
  Step(tweens, 1, 0.5f);
  sequence.Kill(true);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(b.value, 3.0f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a done", "callback", "b done",
                                                       "sequence done", "sequence killed"}));
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(Sequence, KillWithoutCompletingLeavesValuesAndCallsNoOnComplete) {
  auto first = Linear(a, 1.0f, 1.0f).OnComplete(journal.Note("a done"));
  auto sequence = tweens.CreateSequence()
                      .Append(first)
                      .Append(Linear(b, 3.0f, 1.0f))
                      .OnComplete(journal.Note("sequence done"))
                      .OnKill(journal.Note("sequence killed"));
  Step(tweens, 1, 0.5f);
  // A nested tween keeps a live handle of its own, but killing the sequence ends it too.
  EXPECT_TRUE(first.IsActive());
  EXPECT_TRUE(first.IsNested());
  sequence.Kill();
  Step(tweens, 4, 0.5f);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  EXPECT_TRUE(b.writes.empty());
  EXPECT_EQ(journal.entries, std::vector<std::string>{"sequence killed"});
  EXPECT_FALSE(first.IsActive());
}

TEST_F(Sequence, NestedTweensAreDrivenOnlyByTheirSequence) {
  auto nested = Linear(a, 1.0f, 1.0f);
  auto sequence = tweens.CreateSequence().Append(nested);
  // The manager counts the sequence alone, not the tween nested in it.
  EXPECT_EQ(tweens.ActiveCount(), 1);
  nested.Kill(true);  // ignored: the sequence owns it
  nested.Pause();
  EXPECT_TRUE(a.writes.empty());
  Step(tweens, 1, 0.5f);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  EXPECT_EQ(tweens.Kill(TweenId(), false), 0);
}

TEST_F(Sequence, RejectsItemsThatWouldBreakTheTimeline) {
  LogCapture capture;
  auto running = Linear(a, 1.0f, 1.0f);
  Step(tweens, 1, 0.25f);
  auto sequence = tweens.CreateSequence().Append(running);
  EXPECT_TRUE(
      capture.Contains(LogLevel::Warning, "Tween: a running tween can't be added to a sequence"));
  EXPECT_FALSE(running.IsNested());

  sequence.Append(sequence);
  EXPECT_TRUE(capture.Contains("Tween: a sequence can't contain itself"));

  auto inner = tweens.CreateSequence();
  sequence.Append(inner);
  // Freezing nested sequences is what stops the cycle: inner already belongs to sequence, so it
  // can take no more items.
  inner.Append(sequence);  // would make a cycle
  EXPECT_TRUE(capture.Contains("Tween: a nested sequence can't be changed"));

  auto started = tweens.CreateSequence().Append(Linear(b, 1.0f, 1.0f));
  Step(tweens, 1, 0.25f);
  started.Append(Linear(b, 0.0f, 1.0f));
  EXPECT_TRUE(capture.Contains("Tween: a sequence can't be changed once it has started"));
  // Still 1 s, not 2: the refused tween left the timeline as it was.
  EXPECT_FLOAT_EQ(started.Duration(), 1.0f);
}

TEST_F(Sequence, NestedSequencesAndEmptySequences) {
  auto inner = tweens.CreateSequence()
                   .Append(Linear(b, 1.0f, 1.0f))
                   .AppendCallback(journal.Note("inner end"));
  auto outer = tweens.CreateSequence()
                   .Append(Linear(a, 1.0f, 0.5f))
                   .Append(inner)
                   .OnComplete(journal.Note("outer done"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  // 1 s in total: a took the first 0.5 s, so inner is at its own 0.5 s and b is halfway.
  Step(tweens, 2, 0.5f);
  EXPECT_FLOAT_EQ(b.value, 0.5f);
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"inner end", "outer done"}));

  auto empty = tweens.CreateSequence().OnComplete(journal.Note("empty done"));
  // An empty sequence lasts 0 s, so even an update with no elapsed time ends it.
  tweens.Update(0.0f, 0.0f);
  EXPECT_EQ(journal.entries.back(), "empty done");
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(Sequence, ANestedTweenWhoseLinkExpiredIsSkippedAlone) {
  auto owner = std::make_shared<int>(1);
  tweens.CreateSequence()
      .Append(Linear(a, 1.0f, 1.0f).SetLink(owner))
      .Join(Linear(b, 1.0f, 1.0f))
      .OnComplete(journal.Note("done"));
  Step(tweens, 1, 0.5f);
  // Only the link of a expires. It gets no second write, while b and the sequence still reach
  // their ends.
  owner.reset();
  Step(tweens, 1, 0.5f);
  EXPECT_EQ(a.writes.size(), 1u);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(journal.entries, std::vector<std::string>{"done"});
}

TEST_F(Sequence, QueuedMessagesChainSequencesFromOnComplete) {
  // A message queue: each fade-in, hold, fade-out starts the next from its OnComplete.
  std::vector<std::string> queue{"one", "two"};
  std::vector<std::string> shown;
  // A std::function lets the lambda call itself by name. It is captured by reference, so it must
  // outlive the sequences; the last call finds the queue empty and starts none.
  std::function<void()> showNext = [&] {
    if (queue.empty()) return;
    shown.push_back(queue.front());
    queue.erase(queue.begin());
    tweens.CreateSequence()
        .Append(Linear(a, 1.0f, 0.3f))
        .AppendInterval(5.0f)
        .Append(Linear(a, 0.0f, 0.3f))
        .OnComplete([&] { showNext(); });
  };
  showNext();
  // One message takes 0.3 + 5 + 0.3 = 5.6 s, or 56 frames, and must end on frame 56 although 0.1f
  // is not exact in binary. The OnComplete called there creates the next sequence, which doesn't
  // move until the following update, so a is still 0.
  Step(tweens, 56, 0.1f);  // 5.6 s
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(a.value, 0.0f);
  Step(tweens, 1, 0.1f);
  EXPECT_GT(a.value, 0.0f);  // the second message is fading in
  Step(tweens, 55, 0.1f);
  EXPECT_EQ(a.value, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
