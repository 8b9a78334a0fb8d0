/*
 * Checks that the pool runs work on its own threads and hands results back to the main thread. Run
 * returns a Task, a handle that can be copied, waited on and read with Get, which rethrows
 * whatever the work threw. Callbacks added with Then are held back until RunMainThreadCallbacks,
 * called the pump here, runs on the main thread. That queue is static and shared by all pools, so
 * the fixture empties it before and after each test. Where timing matters, a Gate holds a worker
 * in place instead of relying on sleeps.
 */
#include "engine/core/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

// The fixture is named after the class so that the suite is "TaskPool." (CI runs that suite
// under ThreadSanitizer); the pool type itself is reached as engine::TaskPool.
namespace engine_tests {

using engine::LogCapture;
using engine::LogLevel;
using engine::Task;
using engine::TaskCancelledError;
using Pool = engine::TaskPool;

class TaskPool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the pump, which runs nothing when called from a thread other than the main
    // one.
    Pool::SetMainThread();
    Pool::RunMainThreadCallbacks();  // nothing left over from another test
  }
  void TearDown() override { Pool::RunMainThreadCallbacks(); }
};

namespace {

// Holds a worker until released, so a test controls what is running and what is queued.
class Gate {
 public:
  // Called by the work itself. It reports that the worker has arrived, then spins until Open,
  // yielding so that other threads can run. Both flags are atomic because the test thread reads
  // one and sets the other.
  void Enter() {
    m_entered.store(true);
    while (!m_open.load()) std::this_thread::yield();
  }
  // Returns once the worker is held inside Enter, so work queued after this on a pool of one
  // worker can't start before Open.
  void WaitUntilEntered() const {
    while (!m_entered.load()) std::this_thread::yield();
  }
  void Open() { m_open.store(true); }

 private:
  std::atomic<bool> m_entered{false};
  std::atomic<bool> m_open{false};
};

}  // namespace

TEST_F(TaskPool, ResultsArriveFromWorkers) {
  Pool pool(2);
  Task<int> sum = pool.Run([] { return 20 + 22; });
  std::atomic<bool> ran{false};
  Task<void> done = pool.Run([&] { ran.store(true); });
  Task<std::string> text = pool.Run([] { return std::string("route"); });

  sum.Wait();
  done.Wait();
  EXPECT_TRUE(sum.IsDone());
  EXPECT_EQ(sum.Get(), 42);
  EXPECT_NO_THROW(done.Get());
  EXPECT_TRUE(ran.load());
  EXPECT_EQ(text.Get(), "route");  // Get waits when needed

  Task<int> copy = sum;
  EXPECT_EQ(copy.Get(), 42);
  // A default task has no work behind it and does not count as done.
  EXPECT_FALSE(Task<int>().IsDone());
  EXPECT_EQ(Task<int>::FromResult(7).Get(), 7);
}

TEST_F(TaskPool, InlineWorkRunsOnTheCallerAndItsCallbacksStillWaitForThePump) {
  Pool pool(1);
  pool.SetInline(true);
  std::thread::id ranOn;
  Task<int> task = pool.Run([&] {
    ranOn = std::this_thread::get_id();
    return 5;
  });
  // Needs no Wait: inline work has finished by the time Run returns.
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  int seen = 0;
  task.Then([&](const int& value) { seen = value; });
  // Even with the result ready on this very thread, Then doesn't call back directly, so callers
  // see the same order in both modes.
  EXPECT_EQ(seen, 0);
  Pool::RunMainThreadCallbacks();
  EXPECT_EQ(seen, 5);

  pool.SetInline(false);
  EXPECT_NE(pool.Run([] { return std::this_thread::get_id(); }).Get(), std::this_thread::get_id());
}

TEST_F(TaskPool, MoveOnlyWorkResultsAndCallbacksAreAccepted) {
  Pool pool(1);
  auto task =
      pool.Run([owned = std::make_unique<int>(5)] { return std::make_unique<int>(*owned * 2); });
  int seen = 0;
  task.Then([&seen, token = std::make_unique<int>(1)](const std::unique_ptr<int>& result) {
    seen = *result + *token;
  });
  task.Wait();
  Pool::RunMainThreadCallbacks();
  EXPECT_EQ(*task.Get(), 10);
  EXPECT_EQ(seen, 11);
}

TEST_F(TaskPool, ExceptionsPropagateToGetAndThen) {
  Pool pool(1);
  // The return type has to be spelled out: a body that only throws would be deduced as void and
  // give a Task<void>.
  Task<int> failing = pool.Run([]() -> int { throw std::runtime_error("walk failed"); });
  Task<void> failingVoid = pool.Run([] { throw std::logic_error("bad point"); });
  failing.Wait();
  failingVoid.Wait();

  EXPECT_TRUE(failing.IsDone());
  try {
    failing.Get();
    FAIL() << "Get did not rethrow";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "walk failed");
  }
  EXPECT_THROW(failingVoid.Get(), std::logic_error);

  // Must exist before the pump, since the skipped callback is logged while the pump runs.
  LogCapture capture;
  bool valueCallbackRan = false;
  std::optional<std::string> handled;
  failing.Then([&](const int&) { valueCallbackRan = true; });
  // A callback that takes the task itself runs even after a failure, and learns of it by calling
  // Get. One that takes the value has nothing to receive, so it is skipped and logged.
  failing.Then([&](Task<int> task) {
    try {
      task.Get();
    } catch (const std::exception& e) {
      handled = e.what();
    }
  });
  Pool::RunMainThreadCallbacks();
  EXPECT_FALSE(valueCallbackRan);
  EXPECT_EQ(handled, "walk failed");
  EXPECT_TRUE(
      capture.Contains(LogLevel::Error, "A task failed and its callback was skipped: walk failed"));
}

TEST_F(TaskPool, ThenRunsOnlyDuringThePumpOnTheMainThread) {
  Pool pool(2);
  Gate gate;
  Task<int> task = pool.Run([&] {
    // Keeps the work unfinished until the first callback has been registered, so that both cases
    // are covered: Then before completion and Then after it.
    gate.Enter();
    return 3;
  });
  std::vector<std::string> order;
  std::thread::id callbackThread;
  task.Then([&](int value) {
    callbackThread = std::this_thread::get_id();
    order.push_back("before:" + std::to_string(value));
  });
  gate.WaitUntilEntered();
  gate.Open();
  task.Wait();
  EXPECT_TRUE(order.empty()) << "a callback ran outside the pump";

  task.Then([&](int) { order.push_back("after"); });  // registered once done: next pump
  EXPECT_TRUE(order.empty());
  // The pump returns the number of callbacks it ran.
  EXPECT_EQ(Pool::RunMainThreadCallbacks(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"before:3", "after"}));
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_TRUE(Pool::IsMainThread());

  // A callback added while the pump runs waits for the next pump.
  order.clear();
  task.Then([&](int) {
    order.push_back("outer");
    task.Then([&](int) { order.push_back("inner"); });
  });
  Pool::RunMainThreadCallbacks();
  EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
  Pool::RunMainThreadCallbacks();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TaskPool, PumpingOffTheMainThreadRunsNothing) {
  auto task = Task<int>::FromResult(1);
  bool ran = false;
  task.Then([&](int) { ran = true; });
  LogCapture capture;
  // Starts at 1 so that the 0 expected below can only come from the call.
  std::size_t runOffThread = 1;
  std::thread other([&] { runOffThread = Pool::RunMainThreadCallbacks(); });
  other.join();
  EXPECT_EQ(runOffThread, 0u);
  EXPECT_FALSE(ran);
  EXPECT_EQ(capture.Count("TaskPool::RunMainThreadCallbacks called off the main thread; "
                          "nothing was run"),
            1u);
  // The refused pump left the callback in the queue, so the main thread can still run it.
  Pool::RunMainThreadCallbacks();
  EXPECT_TRUE(ran);
}

TEST_F(TaskPool, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
  auto task = Task<int>::FromResult(1);
  int calls = 0;
  task.Then([&](int) { ++calls; });
  task.Then([](int) { throw std::runtime_error("handler broke"); });
  task.Then([&](int) { ++calls; });
  LogCapture capture;
  // The callback that throws is counted among the 3, although only the other two raise calls.
  EXPECT_EQ(Pool::RunMainThreadCallbacks(), 3u);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "A task callback threw: handler broke"));
}

TEST_F(TaskPool, ManyTasksInFlightAllCompleteOnWorkers) {
  constexpr int kTasks = 5000;
  Pool pool(4);
  // Guards the set of thread ids, which the workers fill at the same time. The callback totals
  // need no lock, because callbacks run only in the pump on this thread.
  std::mutex threadsMutex;
  std::set<std::thread::id> workerThreads;
  std::vector<Task<long long>> tasks;
  long long callbackSum = 0;
  int callbacks = 0;
  for (int i = 0; i < kTasks; ++i) {
    tasks.push_back(pool.Run([i, &threadsMutex, &workerThreads] {
      {
        std::lock_guard lock(threadsMutex);
        workerThreads.insert(std::this_thread::get_id());
      }
      return static_cast<long long>(i) * i;
    }));
    tasks.back().Then([&](long long value) {
      callbackSum += value;
      ++callbacks;
    });
  }
  long long expected = 0;
  for (int i = 0; i < kTasks; ++i) {
    // Get waits for each task in turn, so all work is finished when the loop ends and a single
    // pump can deliver all 5000 callbacks.
    EXPECT_EQ(tasks[static_cast<std::size_t>(i)].Get(), static_cast<long long>(i) * i);
    expected += static_cast<long long>(i) * i;
  }
  Pool::RunMainThreadCallbacks();
  EXPECT_EQ(callbacks, kTasks);
  EXPECT_EQ(callbackSum, expected);
  // An upper bound only, since one worker may happen to get no work.
  EXPECT_LE(workerThreads.size(), 4u);
  EXPECT_EQ(workerThreads.count(std::this_thread::get_id()), 0u);
}

TEST_F(TaskPool, ShutdownFinishesRunningWorkAndCancelsQueuedWork) {
  Gate gate;
  std::atomic<int> queuedRuns{0};
  // The tasks are declared outside the block below because they are read after the pool has been
  // destroyed.
  Task<int> running;
  Task<int> lateRun;
  std::vector<Task<int>> queued;
  std::thread releaser;
  {
    Pool pool(1);
    running = pool.Run([&] {
      gate.Enter();
      // The pool is already being destroyed here, since the gate opens only then. Run still
      // returns a task, one that ends as cancelled instead of waiting for ever.
      lateRun = pool.Run([] { return 0; });  // queued while the pool is shutting down
      return 1;
    });
    gate.WaitUntilEntered();
    for (int i = 0; i < 100; ++i) queued.push_back(pool.Run([&] { return ++queuedRuns; }));
    // Queued work can only finish by being cancelled while the one worker is held, so the
    // gate opens only once the destructor has dropped the queue.
    releaser = std::thread([&] {
      // Wait returns on cancellation too. With the only worker held at the gate, that is the one
      // way this task can finish.
      queued.front().Wait();
      gate.Open();
    });
  }
  releaser.join();

  // Work already running is allowed to finish, so its value is there after the pool has gone.
  EXPECT_EQ(running.Get(), 1);
  // None of the 100 bodies ran, yet each task counts as done, so nobody waiting on one is left
  // hanging.
  EXPECT_EQ(queuedRuns.load(), 0);
  for (const auto& task : queued) {
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Get(), TaskCancelledError);
  }
  ASSERT_TRUE(lateRun.IsDone());
  EXPECT_THROW(lateRun.Get(), TaskCancelledError);

  // Value callbacks of dropped work are skipped without an error.
  LogCapture capture;
  bool called = false;
  // Cancellation is an expected outcome, unlike the failed task above, whose skipped callback is
  // logged as an error.
  queued.back().Then([&](int) { called = true; });
  Pool::RunMainThreadCallbacks();
  EXPECT_FALSE(called);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(TaskPool, WorkerCountsAndTheSharedPool) {
  EXPECT_GE(Pool::DefaultWorkerCount(), 1u);
  // A request for no workers is raised to one, as queued work would otherwise never run.
  EXPECT_EQ(Pool(0).WorkerCount(), 1u);
  EXPECT_EQ(Pool(3).WorkerCount(), 3u);
  EXPECT_EQ(&Pool::Shared(), &Pool::Shared());
  EXPECT_EQ(Pool::Shared().Run([] { return 5; }).Get(), 5);
}

}  // namespace engine_tests
