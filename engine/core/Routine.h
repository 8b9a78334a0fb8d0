#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/BlockPool.h"

namespace engine {

class RoutineScheduler;

// Identifies a started routine; stopping a finished routine does nothing.
struct RoutineHandle {
  std::uint64_t id = 0;
  bool IsValid() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class RoutineWaitKind {
  None,
  NextFrame,
  FixedStep,
  EndOfFrame,
  ScaledSeconds,
  UnscaledSeconds,
  Condition,
  Routine,
};

// What a suspended routine waits for. `mark` is the frame (or physics step) count at the
// moment it started waiting, so a wait never completes in the pass that began it.
struct RoutineWait {
  RoutineWaitKind kind = RoutineWaitKind::None;
  double until = 0.0;
  std::uint64_t mark = 0;
  std::function<bool()> condition;
  std::uint64_t routineId = 0;
};

class Routine;

// Anything a routine can wait on until it is done: the task pool's tasks.
template <class T>
concept Pollable = requires(T task) {
  { task.IsDone() } -> std::convertible_to<bool>;
  task.Get();
};

// A C++20 coroutine that a Behaviour runs (StartRoutine). Inside, co_await one of the wait
// objects below, another Routine (runs it and waits for it), a RoutineHandle, or a task.
// A wait for a routine ends when that routine ends: at once when it completes, at the next
// update pass when it is stopped or its owner goes; one that has already ended does not
// suspend.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;

    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      BlockPool::Free(frame, size);
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) requires(
        !Pollable<std::remove_cvref_t<Awaitable>> &&
        !std::same_as<std::remove_cvref_t<Awaitable>, Routine> &&
        !std::same_as<std::remove_cvref_t<Awaitable>, RoutineHandle>) {
      return std::forward<Awaitable>(awaitable);
    }
    auto await_transform(Routine&& child);
    auto await_transform(RoutineHandle other);
    template <Pollable Task>
    auto await_transform(Task task);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : m_handle(handle) {}
  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_handle) m_handle.destroy();
  }

  // Hands the coroutine frame to the scheduler.
  Handle Release() { return std::exchange(m_handle, {}); }

 private:
  Handle m_handle;
};

namespace detail {

// Records a wait in the suspending routine's promise; the scheduler resumes it later.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};

inline WaitAwaiter MakeWait(RoutineWaitKind kind, double until = 0.0,
                            std::function<bool()> condition = {}) {
  WaitAwaiter awaiter;
  awaiter.wait.kind = kind;
  awaiter.wait.until = until;
  awaiter.wait.condition = std::move(condition);
  return awaiter;
}

}  // namespace detail

// Waits for the next frame (resumes after that frame's Update).
struct WaitForNextFrame {
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::NextFrame);
  }
};

// Waits for the next physics step (resumes after its FixedUpdate and triggers).
struct WaitForFixedUpdate {
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::FixedStep);
  }
};

// Waits for the end of the current frame (after rendering).
struct WaitForEndOfFrame {
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::EndOfFrame);
  }
};

// Waits a number of seconds of scaled game time.
struct WaitForSeconds {
  double seconds;
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::ScaledSeconds, seconds);
  }
};

// Waits a number of real seconds, unaffected by the time scale.
struct WaitForSecondsRealtime {
  double seconds;
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::UnscaledSeconds, seconds);
  }
};

// Waits until a condition holds; polled once per frame, after Update.
struct WaitUntil {
  std::function<bool()> condition;
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::Condition, 0.0, condition);
  }
};

// Waits while a condition holds; polled once per frame, after Update.
struct WaitWhile {
  std::function<bool()> condition;
  detail::WaitAwaiter operator co_await() const {
    return detail::MakeWait(RoutineWaitKind::Condition, 0.0, [c = condition] { return !c(); });
  }
};

namespace detail {

struct RoutineAwaiter {
  RoutineScheduler* scheduler;
  std::uint64_t routineId;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};

std::uint64_t StartChildRoutine(RoutineScheduler* scheduler, std::uint64_t parentId,
                                Routine&& child);

template <class Task>
struct TaskAwaiter {
  Task task;
  bool await_ready() const { return task.IsDone(); }
  void await_suspend(Routine::Handle handle) {
    MakeWait(RoutineWaitKind::Condition, 0.0, [t = task] {
      return t.IsDone();
    }).await_suspend(handle);
  }
  decltype(auto) await_resume() { return task.Get(); }
};

}  // namespace detail

inline auto Routine::promise_type::await_transform(Routine&& child) {
  return detail::RoutineAwaiter{scheduler,
                                detail::StartChildRoutine(scheduler, id, std::move(child))};
}

inline auto Routine::promise_type::await_transform(RoutineHandle other) {
  return detail::RoutineAwaiter{scheduler, other.id};
}

template <Pollable Task>
auto Routine::promise_type::await_transform(Task task) {
  return detail::TaskAwaiter<Task>{std::move(task)};
}

}  // namespace engine
