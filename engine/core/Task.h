#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// What Get() rethrows for work that a shutting-down pool dropped before it started.
class TaskCancelledError : public std::runtime_error {
 public:
  TaskCancelledError() : std::runtime_error("the task was cancelled before it ran") {}
};

template <class T>
class Task;

namespace detail {

// Memory for the states and jobs of tasks: what a finished task gives back serves the next one
// of about the same size, so that work asked for every frame (a computer train's route walk)
// allocates nothing once warm. Any thread.
class TaskMemory {
 public:
  static void* Take(std::size_t size);
  static void Give(void* memory, std::size_t size) noexcept;
  // Puts `count` more free blocks into every size class up to `maxSize` bytes (as far as the
  // kept limit allows): work that first runs many tasks at once finds its memory there.
  static void Reserve(std::size_t count, std::size_t maxSize);
};

// Allocates through TaskMemory (for std::allocate_shared).
template <class U>
struct TaskAllocator {
  using value_type = U;
  TaskAllocator() = default;
  template <class V>
  TaskAllocator(const TaskAllocator<V>&) noexcept {}  // NOLINT: converting, as allocators are
  U* allocate(std::size_t count) {
    static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return static_cast<U*>(TaskMemory::Take(count * sizeof(U)));
  }
  void deallocate(U* memory, std::size_t count) noexcept {
    TaskMemory::Give(memory, count * sizeof(U));
  }
  friend bool operator==(const TaskAllocator&, const TaskAllocator&) { return true; }
};

// A move-only void() callable: queued work and callbacks may own move-only captures. Its
// storage comes from TaskMemory, so a continuation asked for every frame allocates nothing
// once warm.
class MoveOnlyCallback {
 public:
  MoveOnlyCallback() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, MoveOnlyCallback>>>
  MoveOnlyCallback(F&& callable)  // NOLINT: implicit on purpose, like std::function
      : m_impl(Make<std::decay_t<F>>(std::forward<F>(callable))) {}

  explicit operator bool() const { return m_impl != nullptr; }
  void operator()() { m_impl->Call(); }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void Call() = 0;
    virtual void DestroyAndGive() noexcept = 0;
  };
  template <class F>
  struct Impl final : Base {
    explicit Impl(F&& f) : callable(std::move(f)) {}
    explicit Impl(const F& f) : callable(f) {}
    void Call() override { callable(); }
    void DestroyAndGive() noexcept override {
      this->~Impl();
      TaskMemory::Give(this, sizeof(Impl));
    }
    F callable;
  };
  struct Deleter {
    void operator()(Base* impl) const noexcept { impl->DestroyAndGive(); }
  };

  template <class F, class Arg>
  static std::unique_ptr<Base, Deleter> Make(Arg&& callable) {
    static_assert(alignof(Impl<F>) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* memory = TaskMemory::Take(sizeof(Impl<F>));
    try {
      return std::unique_ptr<Base, Deleter>(new (memory) Impl<F>(std::forward<Arg>(callable)));
    } catch (...) {
      TaskMemory::Give(memory, sizeof(Impl<F>));
      throw;
    }
  }

  std::unique_ptr<Base, Deleter> m_impl;
};

// Defined in TaskPool.cpp: the queue that TaskPool::RunMainThreadCallbacks drains.
void PostToMainThread(MoveOnlyCallback callback);
// Defined in TaskPool.cpp: logs a failure that a value callback could not receive.
void ReportUnobservedTaskError(const std::exception_ptr& error);

// The part of a task's shared state that does not depend on the result type.
class TaskStateBase {
 public:
  bool IsDone() const { return m_done.load(std::memory_order_acquire); }

  void Wait() const {
    if (IsDone()) return;
    std::unique_lock lock(m_mutex);
    m_doneChanged.wait(lock, [this] { return m_done.load(std::memory_order_relaxed); });
  }

  std::exception_ptr Error() const {
    Wait();
    return m_error;
  }

  void Fail(std::exception_ptr error) {
    Complete([&] { m_error = std::move(error); });
  }

  // Runs `continuation` on the main thread once the task is done (at the next pump if it is
  // already done).
  void AddContinuation(MoveOnlyCallback continuation) {
    {
      std::lock_guard lock(m_mutex);
      if (!m_done.load(std::memory_order_relaxed)) {
        m_continuations.push_back(std::move(continuation));
        return;
      }
    }
    PostToMainThread(std::move(continuation));
  }

 protected:
  // The continuations are posted before the done flag is raised, so whoever sees the task done
  // (IsDone, Wait) knows that the next pump runs its callbacks.
  template <class Store>
  void Complete(Store&& store) {
    {
      std::lock_guard lock(m_mutex);
      store();
      for (auto& continuation : m_continuations) PostToMainThread(std::move(continuation));
      m_continuations.clear();
      m_done.store(true, std::memory_order_release);
    }
    m_doneChanged.notify_all();
  }

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_doneChanged;
  std::atomic<bool> m_done{false};
  std::exception_ptr m_error;
  // A continuation holds its state alive; the cycle ends when the task completes, and every
  // task completes: it runs, or its pool cancels it.
  std::vector<MoveOnlyCallback> m_continuations;
};

template <class T>
class TaskState final : public TaskStateBase {
 public:
  void Succeed(T value) {
    Complete([&] { m_value.emplace(std::move(value)); });
  }
  // Only after Wait(): the value is written before the done flag and never again.
  const T& Value() const { return *m_value; }

 private:
  std::optional<T> m_value;
};

template <>
class TaskState<void> final : public TaskStateBase {
 public:
  void Succeed() {
    Complete([] {});
  }
};

}  // namespace detail

// Whether a task of any result type has finished, for code that waits on tasks without
// reading their results.
class TaskProgress {
 public:
  TaskProgress() = default;
  explicit TaskProgress(std::shared_ptr<const detail::TaskStateBase> state)
      : m_state(std::move(state)) {}
  bool IsDone() const { return !m_state || m_state->IsDone(); }
  void Wait() const {
    if (m_state) m_state->Wait();
  }

 private:
  std::shared_ptr<const detail::TaskStateBase> m_state;
};

// A handle to the result of work queued on a TaskPool. Copies share one result. The result is
// written by a worker thread; callbacks registered with Then always run on the main thread,
// from TaskPool::RunMainThreadCallbacks, never on a worker.
template <class T>
class Task {
 public:
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}

  static Task FromResult(T value) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->Succeed(std::move(value));
    return Task(std::move(state));
  }

  // False for a default-constructed handle.
  bool IsValid() const { return m_state != nullptr; }
  TaskProgress Progress() const { return TaskProgress(m_state); }
  // Safe from any thread; once true, Get() does not block.
  bool IsDone() const { return m_state && m_state->IsDone(); }
  // Blocks until the work has finished or been dropped. For tests and shutdown: a frame must
  // never wait, it polls IsDone() or registers Then.
  void Wait() const { m_state->Wait(); }
  // The result; rethrows what the work threw (TaskCancelledError when it was dropped). Blocks
  // when the task is not done yet.
  const T& Get() const {
    if (auto error = m_state->Error()) std::rethrow_exception(error);
    return m_state->Value();
  }

  // Queues `callback` for the main thread's next pump after the task is done. It takes either
  // the result (const T&; skipped, and the failure logged, when the work failed; skipped
  // silently when it was cancelled) or the task itself, to handle failures.
  template <class F>
  void Then(F&& callback) const {
    m_state->AddContinuation([state = m_state, callback = std::forward<F>(callback)]() mutable {
      if constexpr (std::is_invocable_v<std::decay_t<F>&, const T&>) {
        if (auto error = state->Error())
          detail::ReportUnobservedTaskError(error);
        else
          callback(state->Value());
      } else {
        static_assert(std::is_invocable_v<std::decay_t<F>&, Task<T>>,
                      "Then takes a callback of (const T&) or of (Task<T>)");
        callback(Task<T>(state));
      }
    });
  }

 private:
  std::shared_ptr<detail::TaskState<T>> m_state;
};

template <>
class Task<void> {
 public:
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<void>> state) : m_state(std::move(state)) {}

  static Task Completed() {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->Succeed();
    return Task(std::move(state));
  }

  bool IsValid() const { return m_state != nullptr; }
  TaskProgress Progress() const { return TaskProgress(m_state); }
  bool IsDone() const { return m_state && m_state->IsDone(); }
  void Wait() const { m_state->Wait(); }
  void Get() const {
    if (auto error = m_state->Error()) std::rethrow_exception(error);
  }

  // As Task<T>::Then, with a callback of () or of (Task<void>).
  template <class F>
  void Then(F&& callback) const {
    m_state->AddContinuation([state = m_state, callback = std::forward<F>(callback)]() mutable {
      if constexpr (std::is_invocable_v<std::decay_t<F>&>) {
        if (auto error = state->Error())
          detail::ReportUnobservedTaskError(error);
        else
          callback();
      } else {
        static_assert(std::is_invocable_v<std::decay_t<F>&, Task<void>>,
                      "Then takes a callback of () or of (Task<void>)");
        callback(Task<void>(state));
      }
    });
  }

 private:
  std::shared_ptr<detail::TaskState<void>> m_state;
};

}  // namespace engine
