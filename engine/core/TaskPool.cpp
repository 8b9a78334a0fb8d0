#include "engine/core/TaskPool.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

#ifdef __linux__
#include <pthread.h>
#endif

namespace engine {

namespace {

std::atomic<std::thread::id> g_mainThread{};

// Callbacks due on the main thread, from every pool.
class MainThreadQueue {
 public:
  void Post(detail::MoveOnlyCallback callback) {
    std::lock_guard lock(m_mutex);
    m_due.push_back(std::move(callback));
  }
  // The due list is handed over whole; an emptied list given back by Recycle takes its
  // place, so posting into a warm queue does not grow a new list every frame.
  std::vector<detail::MoveOnlyCallback> TakeAll() {
    std::lock_guard lock(m_mutex);
    std::vector<detail::MoveOnlyCallback> taken;
    taken.swap(m_due);
    m_due.swap(m_spare);
    return taken;
  }
  // Both lists are given room for `extra` more callbacks, so posting that many more in one
  // frame grows neither.
  void Reserve(std::size_t extra) {
    std::lock_guard lock(m_mutex);
    m_reserved += extra;
    m_due.reserve(m_reserved);
    m_spare.reserve(m_reserved);
  }
  void Recycle(std::vector<detail::MoveOnlyCallback> done) {
    done.clear();
    std::lock_guard lock(m_mutex);
    if (done.capacity() > m_spare.capacity()) m_spare = std::move(done);
  }

 private:
  std::mutex m_mutex;
  std::vector<detail::MoveOnlyCallback> m_due;
  std::vector<detail::MoveOnlyCallback> m_spare;  // empty, kept for its storage
  std::size_t m_reserved = 0;
};

MainThreadQueue& Callbacks() {
  static MainThreadQueue queue;
  return queue;
}

std::string DescribeError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

void NameWorkerThread() {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "kovrail-task");
#endif
}

}  // namespace

namespace detail {

namespace {

// Blocks by size class of 64 bytes, up to 1 KiB; bigger ones are not kept.
constexpr std::size_t kSizeStep = 64;
constexpr std::size_t kSizeClasses = 16;
// Blocks kept per class: enough for every computer train's walk in flight at once.
constexpr std::size_t kKeptPerClass = 256;

struct FreeBlocks {
  std::mutex mutex;
  std::vector<void*> bySize[kSizeClasses];
};

// Never destroyed: tasks may finish during the program's exit, after statics are gone.
FreeBlocks& Free() {
  static auto* blocks = new FreeBlocks();
  return *blocks;
}

std::size_t SizeClass(std::size_t size) { return (size + kSizeStep - 1) / kSizeStep - 1; }

}  // namespace

void* TaskMemory::Take(std::size_t size) {
  const std::size_t sizeClass = SizeClass(size);
  if (size == 0 || sizeClass >= kSizeClasses) return ::operator new(size);
  FreeBlocks& free = Free();
  {
    std::lock_guard lock(free.mutex);
    std::vector<void*>& blocks = free.bySize[sizeClass];
    if (!blocks.empty()) {
      void* block = blocks.back();
      blocks.pop_back();
      return block;
    }
  }
  return ::operator new((sizeClass + 1) * kSizeStep);
}

void TaskMemory::Give(void* memory, std::size_t size) noexcept {
  if (!memory) return;
  const std::size_t sizeClass = SizeClass(size);
  if (size == 0 || sizeClass >= kSizeClasses) {
    ::operator delete(memory);
    return;
  }
  FreeBlocks& free = Free();
  {
    std::lock_guard lock(free.mutex);
    std::vector<void*>& blocks = free.bySize[sizeClass];
    if (blocks.size() < kKeptPerClass) {
      if (blocks.capacity() == 0) blocks.reserve(kKeptPerClass);
      blocks.push_back(memory);
      return;
    }
  }
  ::operator delete(memory);
}

void TaskMemory::Reserve(std::size_t count, std::size_t maxSize) {
  if (maxSize == 0) return;
  const std::size_t classes = std::min(kSizeClasses, SizeClass(maxSize) + 1);
  FreeBlocks& free = Free();
  std::lock_guard lock(free.mutex);
  for (std::size_t sizeClass = 0; sizeClass < classes; ++sizeClass) {
    std::vector<void*>& blocks = free.bySize[sizeClass];
    blocks.reserve(kKeptPerClass);
    const std::size_t target = std::min(kKeptPerClass, blocks.size() + count);
    while (blocks.size() < target) blocks.push_back(::operator new((sizeClass + 1) * kSizeStep));
  }
}

void PostToMainThread(MoveOnlyCallback callback) { Callbacks().Post(std::move(callback)); }

void ReportUnobservedTaskError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TaskCancelledError&) {
    // Dropped at shutdown: nobody is waiting for that result any more.
  } catch (...) {
    Log::Error(fmt::format("A task failed and its callback was skipped: {}", DescribeError(error)));
  }
}

}  // namespace detail

std::size_t TaskPool::DefaultWorkerCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; 0 and 1 both give one worker,
  // while 8 gives 7.
  return hardware > 1 ? hardware - 1 : 1;
}

TaskPool::TaskPool(std::size_t workerCount) {
  // Built first so that it is destroyed after a pool that lives in a static (Shared()), whose
  // shutdown may still post callbacks of cancelled tasks.
  Callbacks();
  const std::size_t count = std::max<std::size_t>(workerCount, 1);
  m_workers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

TaskPool::~TaskPool() {
  std::deque<std::unique_ptr<detail::TaskJob>> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    // Flag and queue change under one lock, so a waiting worker sees either a job or an empty
    // queue with m_stopping set, and then ends.
    dropped.swap(m_queue);
  }
  m_workAvailable.notify_all();
  for (auto& job : dropped) job->Cancel();
  for (auto& worker : m_workers) worker.join();
}

TaskPool& TaskPool::Shared() {
  static TaskPool pool;
  return pool;
}

void TaskPool::Enqueue(std::unique_ptr<detail::TaskJob> job) {
  if (IsInline()) {
    job->Run();
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    if (!m_stopping) m_queue.push_back(std::move(job));
  }
  // Woken outside the lock, so the worker does not wake only to block on it. A moved-from
  // unique_ptr is null: a job still here is one that the stopping pool refused.
  if (job)
    job->Cancel();  // NOLINT(bugprone-use-after-move)
  else
    m_workAvailable.notify_one();
}

void TaskPool::WorkerLoop() {
  NameWorkerThread();
  for (;;) {
    std::unique_ptr<detail::TaskJob> job;
    {
      std::unique_lock lock(m_mutex);
      m_workAvailable.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      if (m_queue.empty()) return;  // stopping: the destructor took what was left
      job = std::move(m_queue.front());
      m_queue.pop_front();
    }
    job->Run();
  }
}

void TaskPool::SetMainThread() { g_mainThread.store(std::this_thread::get_id()); }

bool TaskPool::IsMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }

void TaskPool::ReserveMainThreadCallbacks(std::size_t count) { Callbacks().Reserve(count); }

std::size_t TaskPool::RunMainThreadCallbacks() {
  std::thread::id unset{};
  g_mainThread.compare_exchange_strong(unset, std::this_thread::get_id());
  if (!IsMainThread()) {
    Log::Error("TaskPool::RunMainThreadCallbacks called off the main thread; nothing was run");
    return 0;
  }
  auto due = Callbacks().TakeAll();
  for (auto& callback : due) {
    try {
      callback();
    } catch (...) {
      Log::Error(fmt::format("A task callback threw: {}", DescribeError(std::current_exception())));
    }
  }
  const std::size_t ran = due.size();
  Callbacks().Recycle(std::move(due));
  return ran;
}

}  // namespace engine
