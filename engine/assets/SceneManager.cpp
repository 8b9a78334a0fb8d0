/*
 * Turns a build index, name or path into a scene file, reads it and builds it into the world, at
 * once or over several frames. Both routes resolve the request against the scene list, get a
 * SceneFile and end in Activate, which creates the scene, unloads the old ones in Single mode and
 * raises the loaded event. Asynchronous loads read on a pool worker and wait in a queue; Advance,
 * subscribed to the world's late frame, takes them in request order and does the building itself.
 * The scene list is read on first use and again when the asset source changes, unless SetSceneList
 * has supplied one.
 */
#include "engine/assets/SceneManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/TaskPool.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// "scenes/Line1.json" is the scene "Line1".
std::string SceneNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last dot cuts, so "a.b.json" gives "a.b"; a dot in first place is kept, so ".json"
  // stays whole instead of becoming an empty name.
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
    name = name.substr(0, dot);
  return std::string(name);
}

bool EndsWith(std::string_view text, std::string_view end) {
  // The size test must come first: the subtraction is unsigned and would wrap for a text shorter
  // than the ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

SceneManager::SceneManager(World& world)
    : m_world(world), m_assets(world.GetService<AssetDatabase>()) {
  // The callback holds a bare this, so it must not run once the manager is gone.
  m_frameSubscription = m_world.LateFrame().Subscribe([this] { Advance(); });
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() { return World::Current().GetService<SceneManager>(); }

// --- scene list --------------------------------------------------------------------------

void SceneManager::EnsureSceneList() {
  // A list given through SetSceneList is final; otherwise the list belongs to one source and is
  // kept until that source is replaced.
  if (m_sceneListSet || m_sceneListSource == m_assets.Source()) return;
  // Recorded before reading, so a missing or broken list is reported once and then stays empty,
  // instead of being read again on each query.
  m_sceneListSource = m_assets.Source();
  m_sceneList.clear();
  ReadContext context(kSceneListPath);
  std::string bytes, reason;
  if (!m_sceneListSource->Read(kSceneListPath, bytes, reason)) return context.Error(reason);
  nlohmann::json document;
  if (!JsonText::Parse(bytes, document, context)) return;
  auto scenes = document.is_object() ? document.find("scenes") : document.end();
  // The order of the tests matters: the iterator is dereferenced only once it is known to point at
  // a member of an object.
  if (!document.is_object() || scenes == document.end() || !scenes->is_array())
    return context.Error("expected {\"scenes\": [paths]}");
  ReadContext::Scope scope(context, "scenes");
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    ReadContext::Scope item(context, i);
    const nlohmann::json& entry = (*scenes)[i];
    std::optional<std::string> path;
    if (!entry.is_string())
      context.Error("expected a scene path, found " + JsonKindName(entry));
    else if (!(path = NormalizeContentPath(entry.get<std::string>(), reason)))
      context.Error(reason);
    m_sceneList.push_back(path.value_or(""));  // a bad entry keeps its index
  }
}

int SceneManager::SceneCountInBuildSettings() {
  EnsureSceneList();
  return static_cast<int>(m_sceneList.size());
}

// Gives an empty string both for an index out of range and for an entry that was rejected when the
// list was filled.
std::string SceneManager::ScenePathByBuildIndex(int buildIndex) {
  EnsureSceneList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(m_sceneList.size())) return {};
  return m_sceneList[static_cast<std::size_t>(buildIndex)];
}

// Entries are tried in list order and the first match wins, so scenes with the same file name in
// different folders can be told apart only by path. For "scenes/Line1.json", the name "Line1", the
// full path and "scenes/Line1" without its ending are all accepted.
int SceneManager::BuildIndexOf(std::string_view nameOrPath) {
  EnsureSceneList();
  std::string reason;
  std::optional<std::string> asPath = NormalizeContentPath(nameOrPath, reason);
  for (std::size_t i = 0; i < m_sceneList.size(); ++i) {
    const std::string& entry = m_sceneList[i];
    // Rejected entries hold their index as empty strings and must not match anything.
    if (entry.empty()) continue;
    if ((asPath && entry == *asPath) || SceneNameOf(entry) == nameOrPath ||
        (asPath && entry == *asPath + ".json"))
      return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::SetSceneList(const std::vector<std::string>& paths) {
  m_sceneList.clear();
  for (const std::string& path : paths) {
    std::string reason;
    std::optional<std::string> normalized = NormalizeContentPath(path, reason);
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once per faulty entry
    if (!normalized) Log::Error("Scene list entry " + path + ": " + reason);
    // As in EnsureSceneList, a faulty path leaves an empty entry so that the build indices after
    // it do not shift.
    m_sceneList.push_back(normalized.value_or(""));
  }
  // From here on EnsureSceneList returns at once, even when the given list is empty.
  m_sceneListSet = true;
}

bool SceneManager::Resolve(int buildIndex, std::string& path) {
  EnsureSceneList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(m_sceneList.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " is not in the scene list (" + std::to_string(m_sceneList.size()) + " scenes)");
    return false;
  }
  path = m_sceneList[static_cast<std::size_t>(buildIndex)];
  if (path.empty()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " has no valid path in the scene list");
    return false;
  }
  return true;
}

// The scene list has priority. A scene outside it can be loaded only by a path ending in ".json",
// and buildIndex then stays -1.
bool SceneManager::Resolve(std::string_view nameOrPath, std::string& path, int& buildIndex) {
  buildIndex = BuildIndexOf(nameOrPath);
  if (buildIndex >= 0) return Resolve(buildIndex, path);
  if (EndsWith(nameOrPath, ".json")) {
    std::string reason;
    std::optional<std::string> normalized = NormalizeContentPath(nameOrPath, reason);
    if (!normalized) {
      Log::Error("Scene " + std::string(nameOrPath) + ": " + reason);
      return false;
    }
    path = *normalized;
    return true;
  }
  Log::Error("Scene '" + std::string(nameOrPath) + "' is not in the scene list");
  return false;
}

// --- loading -----------------------------------------------------------------------------

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  std::string path;
  if (!Resolve(buildIndex, path)) return nullptr;
  std::shared_ptr<SceneFile> file = SceneFile::Read(*m_assets.Source(), path);
  // Reported before the usability test, so that the reason for a refused file is logged too. An
  // unusable file never reaches Activate, which leaves the loaded scenes as they were.
  file->ReportProblems();
  return file->IsUsable() ? Activate(*file, buildIndex, mode) : nullptr;
}

Scene* SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
  std::string path;
  int buildIndex = -1;
  if (!Resolve(nameOrPath, path, buildIndex)) return nullptr;
  std::shared_ptr<SceneFile> file = SceneFile::Read(*m_assets.Source(), path);
  file->ReportProblems();
  return file->IsUsable() ? Activate(*file, buildIndex, mode) : nullptr;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex,
                                                                 LoadSceneMode mode) {
  std::string path;
  if (!Resolve(buildIndex, path)) {
    // Callers always get an operation, never null; this one is already finished as failed and does
    // not enter the queue.
    auto failed = std::make_shared<SceneLoadOperation>("", buildIndex, mode);
    failed->Finish(true);
    return failed;
  }
  return StartAsync(path, buildIndex, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath,
                                                                 LoadSceneMode mode) {
  std::string path;
  int buildIndex = -1;
  if (!Resolve(nameOrPath, path, buildIndex)) {
    auto failed = std::make_shared<SceneLoadOperation>(std::string(nameOrPath), -1, mode);
    failed->Finish(true);
    return failed;
  }
  return StartAsync(path, buildIndex, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::StartAsync(const std::string& path,
                                                             int buildIndex, LoadSceneMode mode) {
  auto operation = std::make_shared<SceneLoadOperation>(path, buildIndex, mode);
  // The worker sees only what it owns: the source, the path and the progress value.
  std::shared_ptr<const ContentSource> source = m_assets.Source();
  // Shared ownership keeps the value alive for the worker even if the operation is dropped first.
  std::shared_ptr<std::atomic<float>> progress = operation->m_progress;
  Pending pending;
  pending.operation = operation;
  pending.requestFrame = m_world.GetTime().frameCount;
  pending.reading = TaskPool::Shared().Run([source, path, progress]() {
    // Relaxed order is enough because the number announces no other data; the file itself travels
    // as the task's result.
    progress->store(0.05f, std::memory_order_relaxed);
    std::string bytes, reason;
    // A failed read still returns a file, an unusable one, so Advance handles it on the same path
    // as broken content.
    if (!source->Read(path, bytes, reason)) return SceneFile::Unreadable(path, reason);
    progress->store(0.3f, std::memory_order_relaxed);
    std::shared_ptr<SceneFile> file = SceneFile::Parse(*source, path, bytes);
    progress->store(0.9f, std::memory_order_relaxed);
    return file;
  });
  m_pending.push_back(std::move(pending));
  return operation;
}

// Once per frame, after LateUpdate: moves the oldest load one step on. A load becomes
// ready no earlier than the frame after it started and is built no earlier than the frame
// after it became ready, so progress is seen to move even for a small file.
void SceneManager::Advance() {
  if (m_pending.empty()) return;
  Pending& head = m_pending.front();
  const std::uint64_t frame = m_world.GetTime().frameCount;
  // A load requested in frame 10 is looked at from frame 11; if its file is ready then, it is
  // built in frame 12 at the earliest.
  if (frame <= head.requestFrame) return;
  if (!head.file) {
    // Asking first keeps the frame from waiting on the worker.
    if (!head.reading.IsDone()) return;
    try {
      // If this throws, head.file stays null and the test below treats the load as failed.
      head.file = head.reading.Get();
    } catch (const std::exception& error) {
      Log::Error(head.operation->Path() + ": /: cannot be read: " + error.what());
    }
    if (!head.file || !head.file->IsUsable()) {
      if (head.file) head.file->ReportProblems();
      // Popping destroys head, so the operation is copied out first; Finish then runs with this
      // load already off the queue.
      std::shared_ptr<SceneLoadOperation> operation = head.operation;
      m_pending.pop_front();
      operation->Finish(true);
      return;
    }
    head.readyFrame = frame;
    head.operation->m_progress->store(0.9f, std::memory_order_relaxed);
    return;
  }
  // A load whose activation is held back keeps its place at the front, so the later ones wait
  // behind it even when their files are read.
  if (frame <= head.readyFrame || !head.operation->AllowSceneActivation()) return;
  // Taken off the queue before activation, because loaded and unloading listeners may request
  // further loads and so change the queue.
  Pending ready = std::move(head);
  m_pending.pop_front();
  ready.file->ReportProblems();
  Scene* scene = Activate(*ready.file, ready.operation->BuildIndex(), ready.operation->Mode());
  ready.operation->Finish(scene == nullptr);
}

Scene* SceneManager::Activate(const SceneFile& file, int buildIndex, LoadSceneMode mode) {
  Scene& scene = m_world.CreateScene(SceneNameOf(file.Path()), buildIndex);
  scene.SetPath(file.Path());
  if (mode == LoadSceneMode::Single) {
    // The old scenes go first, so that nothing of theirs is alive when the new one wakes.
    std::vector<Scene*> old;
    // Collected first, so that the world's scene list is not being walked while scenes are removed
    // from it. The new scene and the one for objects that outlive loads are spared.
    for (const auto& loaded : m_world.GetScenes())
      if (loaded.get() != &scene && loaded.get() != &m_world.GetDontDestroyOnLoadScene())
        old.push_back(loaded.get());
    // Switched before the unloading, so that the active scene is not one of those going away.
    m_world.SetActiveScene(scene);
    for (Scene* unloading : old) UnloadScene(*unloading);
  }
  m_world.BeginConstruction();
  std::vector<GameObject*> roots;
  try {
    roots = file.Build(m_world, scene, &m_assets);
  } catch (const std::exception& error) {
    // After a throw the scene stays loaded and is still returned, with no roots handed on;
    // EndConstruction below runs either way and closes the BeginConstruction.
    Log::Error(file.Path() + ": /: cannot be built: " + error.what());
  }
  m_world.EndConstruction(roots);
  // Raised after construction has ended, so listeners do not meet a scene that is still being
  // built.
  m_sceneLoaded.Raise(scene, mode);
  m_world.ReserveForBehaviours();
  return &scene;
}

// --- scenes ------------------------------------------------------------------------------

Scene& SceneManager::GetActiveScene() const { return m_world.GetActiveScene(); }

bool SceneManager::IsLoadedScene(const Scene& scene) const {
  // Compares addresses, not names. The DontDestroyOnLoad scene counts as not loaded, so it can be
  // neither made active nor unloaded through this class.
  for (const auto& loaded : m_world.GetScenes())
    if (loaded.get() == &scene) return &scene != &m_world.GetDontDestroyOnLoadScene();
  return false;
}

bool SceneManager::SetActiveScene(Scene& scene) {
  if (!IsLoadedScene(scene)) {
    Log::Error("Scene " + scene.GetName() + " cannot be made active: it is not a loaded scene");
    return false;
  }
  m_world.SetActiveScene(scene);
  return true;
}

bool SceneManager::UnloadScene(Scene& scene) {
  if (!IsLoadedScene(scene)) {
    Log::Error("Scene " + scene.GetName() + " cannot be unloaded: it is not a loaded scene");
    return false;
  }
  // Listeners are told while the scene still exists and can be inspected.
  m_sceneUnloading.Raise(scene);
  m_world.UnloadScene(scene);
  return true;
}

bool SceneManager::UnloadScene(int buildIndex) {
  Scene* scene = GetSceneByBuildIndex(buildIndex);
  if (!scene) {
    Log::Error("No loaded scene with build index " + std::to_string(buildIndex));
    return false;
  }
  return UnloadScene(*scene);
}

bool SceneManager::UnloadScene(std::string_view name) {
  Scene* scene = GetSceneByName(name);
  if (!scene) {
    Log::Error("No loaded scene named " + std::string(name));
    return false;
  }
  return UnloadScene(*scene);
}

// The result is a separate vector, so callers may unload scenes while going through it.
std::vector<Scene*> SceneManager::GetLoadedScenes() const {
  std::vector<Scene*> scenes;
  for (const auto& loaded : m_world.GetScenes())
    if (loaded.get() != &m_world.GetDontDestroyOnLoadScene()) scenes.push_back(loaded.get());
  return scenes;
}

// Names need not be unique; the first match in the world's order is returned, and UnloadScene by
// name acts on that one alone.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (Scene* scene : GetLoadedScenes())
    if (scene->GetName() == name) return scene;
  return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  // Scenes loaded by path from outside the list carry index -1; without this test, asking for -1
  // would find one of them.
  if (buildIndex < 0) return nullptr;
  for (Scene* scene : GetLoadedScenes())
    if (scene->GetBuildIndex() == buildIndex) return scene;
  return nullptr;
}

}  // namespace engine
