#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/Task.h"

namespace engine {

class AssetDatabase;
class ContentSource;
class Scene;
class SceneFile;
class World;

// Loads and unloads the scenes of one world (a per-world service:
// world.GetService<SceneManager>()). Scenes are JSON files under the content root; the
// scene list "scenes/SceneList.json" ({"scenes": ["scenes/Menu.json", ...]}) gives their
// build indices, 0 being the menu. A scene is named after its file ("Menu").
//
// A loaded scene's objects are built inside World::BeginConstruction / EndConstruction, so
// they wake (Awake, OnEnable) only once the whole scene exists. A file that cannot be read
// is reported and the scenes loaded before stay as they were.
//
// The synchronous forms (LoadScene, UnloadScene) act at once: do not call them from a
// component of a scene they unload (its object would be destroyed under it); use
// LoadSceneAsync there, which builds at the end of a frame.
class SceneManager {
 public:
  static constexpr const char* kSceneListPath = "scenes/SceneList.json";

  explicit SceneManager(World& world);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The scene manager of the current world.
  static SceneManager& Current();

  // The scene list, read from the content root on first use (and again when the root
  // changes). An entry that is not a valid path keeps its index and cannot be loaded.
  int SceneCountInBuildSettings();
  std::string ScenePathByBuildIndex(int buildIndex);
  // Build index of a scene by name ("Line1") or path ("scenes/Line1.json"); -1 if absent.
  int BuildIndexOf(std::string_view nameOrPath);
  // Replaces the list read from the file (tools, tests).
  void SetSceneList(const std::vector<std::string>& paths);

  // Loads by build index, or by name or path from the list. A path ending in ".json" that
  // the list lacks loads with build index -1 (tools). Returns the scene, or nullptr when it
  // could not be loaded.
  Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  Scene* LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  // Never null; a scene that cannot be found gives an operation that is done and failed.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                     LoadSceneMode mode = LoadSceneMode::Single);

  Scene& GetActiveScene() const;
  // Objects created without a scene go to the active one. False (and logged) for the
  // DontDestroyOnLoad scene or a scene that is not loaded.
  bool SetActiveScene(Scene& scene);
  // Destroys the scene's objects at once (OnDisable, OnDestroy). False for the
  // DontDestroyOnLoad scene or a scene that is not loaded.
  bool UnloadScene(Scene& scene);
  bool UnloadScene(int buildIndex);
  bool UnloadScene(std::string_view name);

  // Loaded scenes, DontDestroyOnLoad left out.
  std::vector<Scene*> GetLoadedScenes() const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;

  // After a scene's objects are built and awake.
  Event<Scene&, LoadSceneMode>& SceneLoaded() { return m_sceneLoaded; }
  // Before a scene's objects are destroyed.
  Event<Scene&>& SceneUnloading() { return m_sceneUnloading; }

 private:
  struct Pending {
    std::shared_ptr<SceneLoadOperation> operation;
    Task<std::shared_ptr<SceneFile>> reading;
    std::uint64_t requestFrame = 0;
    std::uint64_t readyFrame = 0;
    std::shared_ptr<SceneFile> file;
  };

  void EnsureSceneList();
  // The path and build index for a name, a path or an index; false (logged) if none.
  bool Resolve(std::string_view nameOrPath, std::string& path, int& buildIndex);
  bool Resolve(int buildIndex, std::string& path);
  std::shared_ptr<SceneLoadOperation> StartAsync(const std::string& path, int buildIndex,
                                                 LoadSceneMode mode);
  Scene* Activate(const SceneFile& file, int buildIndex, LoadSceneMode mode);
  void Advance();
  bool IsLoadedScene(const Scene& scene) const;

  World& m_world;
  AssetDatabase& m_assets;
  std::vector<std::string> m_sceneList;
  std::shared_ptr<const ContentSource> m_sceneListSource;  // the root the list came from
  bool m_sceneListSet = false;
  std::deque<Pending> m_pending;
  Event<Scene&, LoadSceneMode> m_sceneLoaded;
  Event<Scene&> m_sceneUnloading;
  Subscription m_frameSubscription;
};

}  // namespace engine
