#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace engine {

// Single replaces every loaded scene (objects moved to DontDestroyOnLoad stay); Additive
// adds the scene next to the loaded ones.
enum class LoadSceneMode { Single = 0, Additive = 1 };

// A scene load running over several frames (SceneManager::LoadSceneAsync): the file is
// read and its prefabs expanded on a worker thread, then, once activation is allowed, the
// objects are built on the main thread at the end of a frame. Loads activate in the order
// they were started; one that waits for activation holds back the ones behind it.
class SceneLoadOperation {
 public:
  SceneLoadOperation(std::string path, int buildIndex, LoadSceneMode mode)
      : m_path(std::move(path)), m_buildIndex(buildIndex), m_mode(mode) {}

  // 0 to 0.9 while the file is read, 0.9 while waiting for activation, 1 when done.
  float Progress() const { return m_progress->load(std::memory_order_relaxed); }
  bool IsDone() const { return m_done.load(std::memory_order_acquire); }
  // Done without a scene: the file could not be read (reported in the log).
  bool Failed() const { return m_failed.load(std::memory_order_acquire); }

  // While false, the load stops at 0.9 and the scene is not built. Default true.
  bool AllowSceneActivation() const { return m_allowActivation.load(std::memory_order_relaxed); }
  void SetAllowSceneActivation(bool allow) {
    m_allowActivation.store(allow, std::memory_order_relaxed);
  }

  const std::string& Path() const { return m_path; }
  int BuildIndex() const { return m_buildIndex; }
  LoadSceneMode Mode() const { return m_mode; }

 private:
  friend class SceneManager;
  void Finish(bool failed) {
    m_progress->store(1.0f, std::memory_order_relaxed);
    m_failed.store(failed, std::memory_order_release);
    m_done.store(true, std::memory_order_release);
  }

  std::string m_path;
  int m_buildIndex;
  LoadSceneMode m_mode;
  // Shared with the worker that reads the file, which may outlive the operation.
  std::shared_ptr<std::atomic<float>> m_progress = std::make_shared<std::atomic<float>>(0.0f);
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_failed{false};
  std::atomic<bool> m_allowActivation{true};
};

}  // namespace engine
