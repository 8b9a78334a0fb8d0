#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;

// Everything that lives in one running game: the loaded scenes and their objects, the
// clock, the behaviours' callbacks, the routines and the services. The frame loop
// (engine/app) calls the phase functions in the documented order. One world is current at
// a time (the newest one still alive); tests create their own.
//
// The rule for services: every engine and game service (physics, audio, input, assets,
// scenes, tweens, the frame-rate counter, the game's own systems) belongs to one world. It
// is made on first use with T(World&), found through its world (GetService<T>, or
// FindService<T> where it may be missing) and destroyed with the world, after its objects,
// so nothing of one world reaches the next. A component finds its world with GetWorld()
// and looks a service up once (Awake, or where it first needs it). Only what really is per
// process is held per process: the task pool's threads (TaskPool::Shared) and the log.
// Class-level conveniences that are kept (Time, a T::Current()) read the current world and
// say so; code that has a world at hand passes it instead.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The newest world still alive (what Time and the T::Current() conveniences read).
  static World& Current();
  static bool HasCurrent();

  // Scenes
  Scene& CreateScene(std::string name, int buildIndex = -1);
  Scene& GetActiveScene() const { return *m_activeScene; }
  void SetActiveScene(Scene& scene) { m_activeScene = &scene; }
  // Destroys the scene's objects (OnDisable/OnDestroy run) and forgets the scene.
  void UnloadScene(Scene& scene);
  const std::vector<std::unique_ptr<Scene>>& GetScenes() const { return m_scenes; }
  Scene* FindSceneByBuildIndex(int buildIndex) const;
  // Moves a root object (with its children) out of its scene so that it survives loads.
  void DontDestroyOnLoad(GameObject& object);
  Scene& GetDontDestroyOnLoadScene() { return *m_dontDestroyScene; }

  // Objects
  GameObject* CreateGameObject(std::string name, Scene* scene = nullptr);
  // Deferred to the end of the frame; destroying an object destroys its children.
  void Destroy(Object* object);
  // At once: for tools and teardown, never from inside a frame callback.
  void DestroyImmediate(Object* object);
  const std::vector<std::unique_ptr<GameObject>>& GetGameObjects() const { return m_objects; }

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& object : m_objects) {
      if (object->IsDestroyPending() || (!includeInactive && !object->IsActiveInHierarchy()))
        continue;
      object->GetComponents(out);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& object : m_objects) {
      if (object->IsDestroyPending() || (!includeInactive && !object->IsActiveInHierarchy()))
        continue;
      if (auto* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  GameObject* Find(std::string_view name) const;

  // Building object trees without waking them (scene loading, instantiation): components
  // added while construction is open get no Awake/OnEnable until EndConstruction, which
  // wakes the given roots depth first.
  void BeginConstruction() { ++m_constructionDepth; }
  void EndConstruction(const std::vector<GameObject*>& roots);
  bool IsConstructing() const { return m_constructionDepth > 0; }

  // Clock
  const TimeState& GetTime() const { return m_time; }
  TimeState& MutableTime() { return m_time; }
  RoutineScheduler& Routines() { return m_routines; }

  // Frame phases, in order (engine/app's frame loop calls them).
  void AdvanceClock(float unscaledDeltaTime);
  bool BeginFixedStep();  // false when the physics has caught up with the frame
  void RunFixedUpdate();
  void EndFixedStep();
  void RunUpdate();
  void RunLateUpdate();
  void RunEndOfFrame();
  void FlushDestroyed();

  // Raised inside each physics step after FixedUpdate (trigger evaluation hooks here).
  Event<>& PhysicsStepped() { return m_physicsStepped; }
  // Raised once per frame after LateUpdate (audio and other per-frame systems hook here).
  Event<>& LateFrame() { return m_lateFrame; }

  // Whether anything draws this world. A run that nobody watches (headless drives) says so
  // through its render system; behaviours that only feed the picture then rest (see
  // Behaviour::RestWhileUnwatched), and engine systems follow WatchedChanged.
  bool IsWatched() const { return m_watched; }
  void SetWatched(bool watched);
  Event<bool>& WatchedChanged() { return m_watchedChanged; }

  // One instance per world of an engine system (physics, audio, ...), made on first use
  // with T(World&) and destroyed with the world, after its objects.
  template <class T>
  T& GetService() {
    const std::size_t slot = ServiceSlot<T>();
    if (slot < m_serviceSlots.size() && m_serviceSlots[slot])
      return *static_cast<T*>(m_serviceSlots[slot]);
    auto created = std::make_shared<T>(*this);
    if (slot >= m_serviceSlots.size()) m_serviceSlots.resize(slot + 1, nullptr);
    m_serviceSlots[slot] = created.get();
    m_services.emplace_back(slot, created);
    return *created;
  }
  template <class T>
  T* FindService() const {
    const std::size_t slot = ServiceSlot<T>();
    return slot < m_serviceSlots.size() ? static_cast<T*>(m_serviceSlots[slot]) : nullptr;
  }

  std::size_t BehaviourCount() const { return m_behaviourCount; }
  // Room for as many entries as there are behaviours now in the lists that play fills (the
  // routines they run, the starts they queue), so that objects coming into play mid-drive
  // grow none of them. Called once a scene has loaded; room only grows.
  void ReserveForBehaviours();

 private:
  friend class GameObject;
  friend class Behaviour;

  void RegisterComponent(GameObject& owner, Component& component);
  void WakeComponent(Behaviour& behaviour);
  void EnableBehaviour(Behaviour& behaviour);
  void DisableBehaviour(Behaviour& behaviour);
  void RefreshActiveState(GameObject& object, bool parentActive);
  void ActivateTree(GameObject& object);
  void DeactivateTree(GameObject& object);
  // Buffers for the walks of (de)activation, which a callback may start again inside one:
  // lamps switched every few frames then allocate nothing.
  std::vector<GameObject*> TakeObjectList();
  std::vector<Behaviour*> TakeBehaviourList();
  void GiveBack(std::vector<GameObject*> list);
  void GiveBack(std::vector<Behaviour*> list);
  void FlushStarts();
  // The frame callbacks that have running lists of their own.
  enum RunList : std::uint8_t { kFixedUpdateList, kUpdateList, kLateUpdateList, kRunListCount };
  static bool Behaviour::*const kIdleFlags[kRunListCount];
  static bool CanRun(const Behaviour& behaviour);
  // Puts the behaviour into (or takes it out of) each running list it now belongs to; called
  // wherever one of the flags CanRun reads, or an idle flag, changes.
  void RefreshRunning(Behaviour& behaviour);
  void RefreshRunning(GameObject& object);
  template <class Call>
  void ForEachRunningBehaviour(RunList list, Call call);
  void MarkDestroyed(GameObject& object);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void CompactBehaviours();
  void MoveToScene(GameObject& object, Scene& scene);
  // Services are looked up every frame: each service type gets a process-wide slot number
  // on first use, so that a lookup is an index instead of a walk comparing type names.
  static std::size_t NextServiceSlot();
  template <class T>
  static std::size_t ServiceSlot() {
    static const std::size_t slot = NextServiceSlot();
    return slot;
  }

  TimeState m_time;
  RoutineScheduler m_routines;
  std::vector<std::unique_ptr<Scene>> m_scenes;
  Scene* m_activeScene = nullptr;
  Scene* m_dontDestroyScene = nullptr;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<Behaviour*> m_behaviours;  // callback order; nullptr for removed entries
  std::size_t m_behaviourCount = 0;
  bool m_behavioursHaveGaps = false;
  // Counts slots emptied or moved (destruction, compaction): while it stands still, every
  // behaviour in a running list is still at m_behaviours[its m_callbackIndex].
  std::uint64_t m_behaviourRemovals = 0;
  // Per callback, the behaviours that can run it now (see CanRun) and do not idle in it,
  // in callback order (sorted by m_callbackIndex). Kept up to date as flags change, so that
  // a walk never touches the thousands of pooled, inactive behaviours; the version counts
  // changes, so that a walk knows when to find its place again.
  std::vector<Behaviour*> m_running[kRunListCount];
  std::uint64_t m_runningVersion[kRunListCount] = {};
  std::vector<Behaviour*> m_pendingStarts;
  std::vector<Behaviour*> m_startingSpare;  // empty, kept for its storage (FlushStarts)
  std::vector<std::vector<GameObject*>> m_spareObjectLists;
  std::vector<std::vector<Behaviour*>> m_spareBehaviourLists;
  std::vector<Object*> m_destroyQueue;
  int m_constructionDepth = 0;
  Event<> m_physicsStepped;
  Event<> m_lateFrame;
  Event<bool> m_watchedChanged;
  bool m_watched = true;
  std::vector<std::pair<std::size_t, std::shared_ptr<void>>> m_services;  // (slot, service)
  std::vector<void*> m_serviceSlots;  // by slot; null where this world has none
  World* m_previous = nullptr;
};

}  // namespace engine
