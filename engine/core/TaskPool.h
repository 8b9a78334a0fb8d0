#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

namespace detail {

// One queued piece of work with the state it completes.
class TaskJob {
 public:
  virtual ~TaskJob() = default;
  // Jobs come and go with every task: their memory is kept for the next ones.
  static void* operator new(std::size_t size) { return TaskMemory::Take(size); }
  static void operator delete(void* memory, std::size_t size) { TaskMemory::Give(memory, size); }
  virtual void Run() noexcept = 0;
  virtual void Cancel() noexcept = 0;
};

template <class T, class F>
class TaskJobFor final : public TaskJob {
 public:
  TaskJobFor(F&& work, std::shared_ptr<TaskState<T>> state)
      : m_work(std::move(work)), m_state(std::move(state)) {}
  TaskJobFor(const F& work, std::shared_ptr<TaskState<T>> state)
      : m_work(work), m_state(std::move(state)) {}

  void Run() noexcept override {
    try {
      if constexpr (std::is_void_v<T>) {
        std::invoke(m_work);
        m_state->Succeed();
      } else {
        m_state->Succeed(std::invoke(m_work));
      }
    } catch (...) {
      m_state->Fail(std::current_exception());
    }
  }
  void Cancel() noexcept override { m_state->Fail(std::make_exception_ptr(TaskCancelledError())); }

 private:
  F m_work;
  std::shared_ptr<TaskState<T>> m_state;
};

template <class F>
using TaskResult = std::decay_t<std::invoke_result_t<std::decay_t<F>&>>;

}  // namespace detail

// A fixed set of worker threads for work that must stay off the frame (route walks of the
// computer trains). Results come back to game code only on the main thread: through Then
// callbacks, which RunMainThreadCallbacks runs once per frame, or by polling IsDone().
//
// Shutdown: destroying a pool lets the work already running finish, drops every queued job
// that has not started (its task fails with TaskCancelledError, so nothing waits forever), and
// joins the workers.
class TaskPool {
 public:
  // Hardware concurrency minus one (the main thread), at least one.
  static std::size_t DefaultWorkerCount();

  // A count of 0 is taken as 1: a pool without workers would never finish anything.
  explicit TaskPool(std::size_t workerCount = DefaultWorkerCount());
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // The pool the game's queries share; lives until the program exits.
  static TaskPool& Shared();

  std::size_t WorkerCount() const { return m_workers.size(); }

  // Inline mode runs each piece of work at once on the thread that queues it; results still
  // reach Then callbacks only through RunMainThreadCallbacks. Headless runs use it so that the
  // same inputs give the same drive whatever the threads' timing; the desktop game leaves it
  // off, so that the frame never does the work itself.
  void SetInline(bool runInline) { m_inline.store(runInline, std::memory_order_relaxed); }
  bool IsInline() const { return m_inline.load(std::memory_order_relaxed); }

  // Queues `work` (a callable taking no arguments) for a worker. Work queued on a pool that is
  // shutting down is cancelled at once.
  template <class F>
  auto Run(F&& work) -> Task<detail::TaskResult<F>> {
    using Result = detail::TaskResult<F>;
    auto state = std::allocate_shared<detail::TaskState<Result>>(
        detail::TaskAllocator<detail::TaskState<Result>>());
    Task<Result> task(state);
    Enqueue(std::make_unique<detail::TaskJobFor<Result, std::decay_t<F>>>(std::forward<F>(work),
                                                                          std::move(state)));
    return task;
  }

  // Records the calling thread as the main thread. Without a call, the first thread that pumps
  // the callbacks becomes the main thread.
  static void SetMainThread();
  static bool IsMainThread();

  // Runs the callbacks that were due when it was called, in the order they became due; ones
  // that become due while it runs wait for the next call. Main thread only: called off it,
  // it runs nothing and logs an error. A callback that throws is logged and the rest still
  // run. Returns how many ran.
  static std::size_t RunMainThreadCallbacks();

  // Memory for `count` more tasks of up to `maxSize` bytes made now, at load, rather than by the
  // first ones that run together.
  static void ReserveTaskMemory(std::size_t count, std::size_t maxSize) {
    detail::TaskMemory::Reserve(count, maxSize);
  }
  // Room for `count` more callbacks due in one frame, made at load rather than by the first
  // frame in which that many come due.
  static void ReserveMainThreadCallbacks(std::size_t count);

 private:
  void Enqueue(std::unique_ptr<detail::TaskJob> job);
  void WorkerLoop();

  std::mutex m_mutex;
  std::condition_variable m_workAvailable;
  std::deque<std::unique_ptr<detail::TaskJob>> m_queue;
  bool m_stopping = false;
  std::atomic<bool> m_inline{false};
  std::vector<std::thread> m_workers;
};

}  // namespace engine
