#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TaskPool.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

struct Host : Behaviour {};

// Routine lambdas are kept in named variables: a coroutine reads its captures through the
// lambda object, which must outlive it (game code writes routines as member functions).

struct RoutineFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the world, whose teardown may still write
  testing_support::TestWorld t;
  // Must come after t, because members are initialised in the order they are declared and this one
  // uses the world.
  Host* host = t.Create("host")->AddComponent<Host>();
};

TEST_F(RoutineFixture, FirstStepRunsAtOnceAndNextFrameResumesAfterUpdate) {
  auto routine = [&]() -> Routine {
    log.push_back("first");
    co_await WaitForNextFrame{};
    log.push_back("second " + std::to_string(Time::FrameCount()));
  };
  host->StartRoutine(routine());
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  t.Frame();
  EXPECT_EQ(log.back(), "second 1");
}

TEST_F(RoutineFixture, WaitsForScaledAndUnscaledSeconds) {
  double scaledAt = -1, unscaledAt = -1;
  auto scaled = [&]() -> Routine {
    co_await WaitForSeconds{0.5};
    scaledAt = Time::UnscaledElapsed();
  };
  auto unscaled = [&]() -> Routine {
    co_await WaitForSecondsRealtime{0.5};
    unscaledAt = Time::UnscaledElapsed();
  };
  host->StartRoutine(scaled());
  host->StartRoutine(unscaled());
  // Brings both clocks to 0.25 s, halfway through either wait.
  t.Frames(15);
  Time::SetTimeScale(0.0f);  // scaled time stands still, real time goes on
  // Real time reaches 0.75 s, so the realtime wait ends on the way at 0.5 s while the scaled one
  // stays at 0.25 s.
  t.Frames(30);
  EXPECT_LT(scaledAt, 0);
  EXPECT_NEAR(unscaledAt, 0.5, 1.0 / 60 + 1e-6);
  Time::SetTimeScale(1.0f);
  t.Frames(20);
  // The scaled wait needed 0.25 s before the pause and 0.25 s after it, with 0.5 s of pause
  // between: 1.0 s of real time. Waits end on frame boundaries, hence the tolerance of one frame.
  EXPECT_NEAR(scaledAt, 0.5 + 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineFixture, WaitForFixedUpdateResumesAfterTheNextPhysicsStep) {
  struct Stepper : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* stepper = host->GetGameObject().AddComponent<Stepper>();
  std::vector<int> seen;
  auto routine = [&]() -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForFixedUpdate{};
      seen.push_back(stepper->steps);
    }
  };
  host->StartRoutine(routine());
  // Ten frames are about 0.167 s, enough for the three 20 ms steps the routine needs.
  t.Frames(10);
  // Each count includes the step just taken, so the routine resumes after FixedUpdate, and once
  // per step even if a frame holds two.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineFixture, EndOfFrameConditionAndNestedRoutines) {
  bool flag = false;
  auto inner = [&]() -> Routine {
    log.push_back("inner start");
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("inner done");
  };
  auto outer = [&]() -> Routine {
    co_await WaitForEndOfFrame{};
    log.push_back("end of frame " + std::to_string(Time::FrameCount()));
    // Starts inner at once, in the same end-of-frame pass, and suspends outer until inner has
    // finished.
    co_await inner();
    log.push_back("outer done");
  };
  host->StartRoutine(outer());
  t.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"end of frame 1", "inner start"}));
  t.Frames(3);
  EXPECT_EQ(log.size(), 2u);
  flag = true;
  t.Frame();
  // Both entries arrive in one frame: when inner ends, outer goes on without waiting for another
  // frame.
  EXPECT_EQ(
      log, (std::vector<std::string>{"end of frame 1", "inner start", "inner done", "outer done"}));
}

// A routine that waits for one it did not start (by its handle) goes on however that one
// ends: by completing (in the same pass), by being stopped, or with its owner's object.
TEST_F(RoutineFixture, WaitingForAnotherRoutineEndsWhenThatRoutineEnds) {
  enum class End { Completes, Stopped, OwnerDestroyed, OwnerDeactivated };
  for (End end : {End::Completes, End::Stopped, End::OwnerDestroyed, End::OwnerDeactivated}) {
    SCOPED_TRACE(static_cast<int>(end));
    testing_support::TestWorld w;
    auto* waiterHost = w.Create("waiter")->AddComponent<Host>();
    auto* workerHost = w.Create("worker")->AddComponent<Host>();
    bool finish = false;
    std::vector<std::string> seen;
    auto worker = [&]() -> Routine {
      co_await WaitUntil{[&] { return finish; }};
      seen.push_back("worker done");
    };
    RoutineHandle work = workerHost->StartRoutine(worker());
    auto waiter = [&]() -> Routine {
      co_await work;
      seen.push_back("waiter on " + std::to_string(Time::FrameCount()));
    };
    waiterHost->StartRoutine(waiter());
    w.Frames(3);
    EXPECT_TRUE(seen.empty());
    switch (end) {
      case End::Completes:
        finish = true;
        w.Frame();
        EXPECT_EQ(seen, (std::vector<std::string>{"worker done", "waiter on 4"}));
        continue;
      case End::Stopped:
        workerHost->StopRoutine(work);
        break;
      case End::OwnerDestroyed:
        w.world.Destroy(&workerHost->GetGameObject());
        w.Frame();  // the object goes at the end of this frame
        break;
      case End::OwnerDeactivated:
        workerHost->GetGameObject().SetActive(false);
        break;
    }
    w.Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("waiter on ", 0), 0u) << seen[0];
    EXPECT_EQ(w.world.Routines().RunningCount(), 0u);
  }
}

// Passes nest (a routine that completes inside a pass resumes its waiters at once) and the
// routines they start outgrow the room made up front: every one still runs, in start order.
TEST_F(RoutineFixture, RoutinesOutgrowingTheirRoomInsideNestedPassesAllRun) {
  t.world.Routines().Reserve(2);
  constexpr int kWorkers = 3;
  constexpr int kStartedByEachWaiter = 20;
  int finished = 0;
  auto late = [&](int waiter, int k) -> Routine {
    co_await WaitForNextFrame{};
    if (k == 0) log.push_back("late of " + std::to_string(waiter));
    ++finished;
  };
  auto worker = [&]() -> Routine { co_await WaitForNextFrame{}; };
  std::vector<RoutineHandle> work;
  for (int w = 0; w < kWorkers; ++w) work.push_back(host->StartRoutine(worker()));
  auto waiter = [&](int index) -> Routine {
    co_await work[static_cast<std::size_t>(index / 2)];
    log.push_back("waiter " + std::to_string(index));
    for (int k = 0; k < kStartedByEachWaiter; ++k) host->StartRoutine(late(index, k));
  };
  for (int i = 0; i < 2 * kWorkers; ++i) host->StartRoutine(waiter(i));
  t.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"waiter 0", "waiter 1", "waiter 2", "waiter 3",
                                           "waiter 4", "waiter 5"}));
  t.Frame();
  EXPECT_EQ(finished, 2 * kWorkers * kStartedByEachWaiter);
  EXPECT_EQ(log.back(), "late of 5");
  EXPECT_EQ(t.world.Routines().RunningCount(), 0u);
}

// A wait for a routine that has already ended goes on at once.
TEST_F(RoutineFixture, WaitingForAFinishedRoutineDoesNotSuspend) {
  auto quick = [&]() -> Routine {
    log.push_back("quick");
    co_return;
  };
  RoutineHandle done = host->StartRoutine(quick());
  auto waiter = [&]() -> Routine {
    co_await done;
    log.push_back("waiter");
  };
  host->StartRoutine(waiter());
  EXPECT_EQ(log, (std::vector<std::string>{"quick", "waiter"}));
}

TEST_F(RoutineFixture, RoutinesEndWithTheirObjectAndCanBeStopped) {
  int ticks = 0;
  auto forever = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await WaitForNextFrame{};
    }
  };
  RoutineHandle first = host->StartRoutine(forever());
  host->StartRoutine(forever());
  // Each routine counts once before its first wait, so two starts give 2 without a frame.
  EXPECT_EQ(ticks, 2);
  host->StopRoutine(first);
  t.Frame();
  // Only the second routine is left to resume, so one frame adds one.
  EXPECT_EQ(ticks, 3);

  host->GetGameObject().SetActive(false);
  EXPECT_EQ(t.world.Routines().RunningCount(), 0u);
  host->GetGameObject().SetActive(true);
  t.Frames(2);
  EXPECT_EQ(ticks, 3) << "deactivation ends routines for good";

  host->StartRoutine(forever());
  t.world.Destroy(&host->GetGameObject());
  t.Frames(2);
  // Starting makes it 4. The first frame still resumes the routine, making it 5, before the object
  // goes; the second frame adds nothing.
  EXPECT_EQ(ticks, 5) << "runs until the object goes at the end of the frame, then never";
  EXPECT_EQ(t.world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineFixture, DisablingTheBehaviourKeepsItsRoutinesRunning) {
  int ticks = 0;
  auto routine = [&]() -> Routine {
    for (;;) {
      co_await WaitForNextFrame{};
      ++ticks;
    }
  };
  host->StartRoutine(routine());
  host->SetEnabled(false);
  t.Frames(3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineFixture, AwaitingATaskResumesOnTheMainThreadWithItsResult) {
  const auto mainThread = std::this_thread::get_id();
  int result = 0;
  std::thread::id resumedOn;
  auto task = TaskPool::Shared().Run([] { return 6 * 7; });
  // The task is a parameter, not a capture, so the coroutine keeps its own copy for as long as it
  // runs.
  auto routine = [&](Task<int> work) -> Routine {
    result = co_await work;
    resumedOn = std::this_thread::get_id();
  };
  host->StartRoutine(routine(task));
  task.Wait();  // frames take no wall time here; let the worker finish first
  t.Frame();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(resumedOn, mainThread);
}

TEST_F(RoutineFixture, APassResumesItsRoutinesInStartOrderWhateverTheyWaitFor) {
  // 60 frames per second: both timed waits come due in frame 2, the longer one started first.
  bool flag = false;
  auto seconds = [&](std::string name, double wait) -> Routine {
    co_await WaitForSeconds{wait};
    log.push_back(name + " " + std::to_string(Time::FrameCount()));
  };
  auto realtime = [&](std::string name, double wait) -> Routine {
    co_await WaitForSecondsRealtime{wait};
    log.push_back(name + " " + std::to_string(Time::FrameCount()));
  };
  auto setsFlag = [&]() -> Routine {
    co_await WaitForNextFrame{};
    // Two waits put the flag in frame 2, the same pass in which the timed waits come due.
    co_await WaitForNextFrame{};
    flag = true;
    log.push_back("flag " + std::to_string(Time::FrameCount()));
  };
  auto untilFlag = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("until " + std::to_string(Time::FrameCount()));
  };
  // Frame 2 is at 0.033 s, past both 0.03 and 0.02. Sorting by due time would put "short" first;
  // start order puts it last.
  host->StartRoutine(seconds("long", 0.03));
  host->StartRoutine(setsFlag());
  host->StartRoutine(untilFlag());  // sees the flag set earlier in the same pass
  host->StartRoutine(realtime("real", 0.03));
  host->StartRoutine(seconds("short", 0.02));
  RoutineHandle stopped = host->StartRoutine(seconds("stopped", 0.02));
  host->StopRoutine(stopped);
  t.Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"long 2", "flag 2", "until 2", "real 2", "short 2"}));
  EXPECT_EQ(t.world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineFixture, ManyStoppedTimedWaitsLeaveTheLiveOnesOnTime) {
  // Enough stopped waits that the scheduler sweeps them out of its timer queue. The live ones
  // all come due in frame 6, the later-started ones sooner.
  auto seconds = [&](int index, double wait) -> Routine {
    co_await WaitForSeconds{wait};
    log.push_back(std::to_string(index) + " " + std::to_string(Time::FrameCount()));
  };
  std::vector<RoutineHandle> handles;
  // The waits run from 0.095 s down to 0.0851 s. Frame 5 is at 0.083 s and frame 6 at 0.1 s, so
  // all of them fall due in frame 6.
  for (int i = 0; i < 100; ++i)
    handles.push_back(host->StartRoutine(seconds(i, 0.095 - i * 0.0001)));
  // Leaves the 20 routines whose index is a multiple of 5 and stops the other 80.
  for (int i = 0; i < 100; ++i)
    if (i % 5 != 0) host->StopRoutine(handles[static_cast<std::size_t>(i)]);
  t.Frame();
  // Started at 0.017 s, it is due at 0.027 s, and frame 2 is at 0.033 s.
  host->StartRoutine(seconds(100, 0.01));  // due in frame 2, before all the others
  t.Frames(9);
  std::vector<std::string> expected{"100 2"};
  for (int i = 0; i < 100; i += 5) expected.push_back(std::to_string(i) + " 6");
  EXPECT_EQ(log, expected);
}

TEST_F(RoutineFixture, StartingOnAnInactiveObjectIsRefused) {
  host->GetGameObject().SetActive(false);
  bool ran = false;
  auto routine = [&]() -> Routine {
    ran = true;
    // Makes the lambda a coroutine, since its body has no co_await.
    co_return;
  };
  RoutineHandle handle = host->StartRoutine(routine());
  EXPECT_FALSE(ran);
  // The refusal shows in the handle: the body never ran, not even its first step.
  EXPECT_FALSE(handle.IsValid());
}

}  // namespace
}  // namespace engine
