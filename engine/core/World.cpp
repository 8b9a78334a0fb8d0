/*
 * Owns the scenes, game objects and services of a world and takes behaviours through their life
 * cycle, from Awake to OnDestroy. An added behaviour gets a slot in m_behaviours, and one running
 * list per update phase, sorted by that slot, holds those that may be called in it. Activation,
 * start and destruction pass through RefreshRunning, which keeps these lists in step with CanRun.
 * The frame phases are separate calls: AdvanceClock sets the time that BeginFixedStep then catches
 * up with one step at a time. Destroy just marks and queues an object; FlushDestroyed runs its
 * last callbacks and frees it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The newest world makes itself current and remembers the one before, so nested worlds must end in
// reverse order for the older one to come back.
World* g_current = nullptr;
// Slack in seconds for comparing two running sums of doubles. Without it, rounding could push a
// step that is due exactly now into the next frame.
constexpr double kStepEpsilon = 1e-9;
// How far ahead of the callback a walk asks for a behaviour's memory: many callbacks return
// at once, so the very next one is too close to arrive in time.
constexpr std::size_t kPrefetchAhead = 3;

// Pre-order walk of an object tree over a snapshot of each child list.
template <class Visit>
void VisitTree(GameObject& object, Visit&& visit) {
  // The visit comes before the child list is copied, so children it adds to this object are walked
  // too. It may move children about, but must not free an object that is still to be visited.
  visit(object);
  std::vector<Transform*> children = object.GetTransform().GetChildren();
  for (Transform* child : children) VisitTree(child->GetGameObject(), visit);
}

// Returns a list of its own, so callbacks run while walking it may add components to the object.
// The pointers do not own anything.
std::vector<Behaviour*> BehavioursOf(const GameObject& object) {
  std::vector<Behaviour*> out;
  object.GetComponents(out);
  return out;
}
}  // namespace

// The world becomes current before its scenes are made. The first scene takes new objects by
// default; the second is the one UnloadScene refuses to remove.
World::World() : m_routines(m_time) {
  m_previous = g_current;
  g_current = this;
  m_activeScene = &CreateScene("Untitled");
  m_dontDestroyScene = &CreateScene("DontDestroyOnLoad");
}

// Objects go before services, so OnDisable and OnDestroy can still reach both the services and
// World::Current(). The roots are collected first because DestroyNow erases from m_objects.
World::~World() {
  std::vector<GameObject*> roots;
  for (const auto& object : m_objects)
    if (!object->GetTransform().GetParent()) roots.push_back(object.get());
  for (GameObject* root : roots) DestroyNow(*root);
  m_objects.clear();
  while (!m_services.empty()) {  // newest first
    // The slot is emptied before the service is destroyed, so a lookup during its destructor finds
    // null instead of a half-destroyed service. Services added earlier are still in place at that
    // point.
    auto [slot, service] = std::move(m_services.back());
    m_services.pop_back();
    m_serviceSlots[slot] = nullptr;
    service.reset();
  }
  if (g_current == this) g_current = m_previous;
}

// The counter is shared by all worlds, so a slot number means the same in each of them. Relaxed
// order is enough because the numbers need only differ; no other data is published through them.
std::size_t World::NextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World& World::Current() {
  assert(g_current && "no current world");
  return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

Scene& World::CreateScene(std::string name, int buildIndex) {
  m_scenes.push_back(std::make_unique<Scene>(*this, std::move(name), buildIndex));
  return *m_scenes.back();
}

// Destroys the scene's objects at once, not through the queue, and frees the scene itself, so the
// reference is dead when this returns. The scene that survives loads is left alone.
void World::UnloadScene(Scene& scene) {
  if (&scene == m_dontDestroyScene) return;
  for (GameObject* root : scene.GetRootGameObjects()) DestroyNow(*root);
  scene.m_loaded = false;
  bool wasActive = m_activeScene == &scene;
  m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(),
                                [&](const auto& s) { return s.get() == &scene; }),
                 m_scenes.end());
  if (wasActive) {
    m_activeScene = nullptr;
    // The loop does not stop at the first match, so the most recently created ordinary scene wins.
    // With none left a new one is made, because CreateGameObject falls back on the active scene.
    for (const auto& s : m_scenes)
      if (s.get() != m_dontDestroyScene) m_activeScene = s.get();
    if (!m_activeScene) m_activeScene = &CreateScene("Untitled");
  }
}

// The earliest created scene with this index wins; null when there is none.
Scene* World::FindSceneByBuildIndex(int buildIndex) const {
  for (const auto& scene : m_scenes)
    if (scene->GetBuildIndex() == buildIndex) return scene.get();
  return nullptr;
}

// Moves the whole tree from its root, not just the given object, since a child would be destroyed
// together with a root left in another scene.
void World::DontDestroyOnLoad(GameObject& object) {
  Transform& root = object.GetTransform().GetRoot();
  MoveToScene(root.GetGameObject(), *m_dontDestroyScene);
}

void World::MoveToScene(GameObject& object, Scene& scene) {
  VisitTree(object, [&](GameObject& o) { o.m_scene = &scene; });
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  // Roots are at most all objects: one reservation instead of growing step by step.
  roots.reserve(m_world->GetGameObjects().size());
  ForEachRootGameObject([&roots](GameObject& root) { roots.push_back(&root); });
  return roots;
}

void Scene::ForEachRootGameObject(const std::function<void(GameObject&)>& visit) const {
  // Inactive roots are visited too, since the test looks at scene and parent alone.
  const auto& objects = m_world->GetGameObjects();
  // By index up to the count at the start: a visit that makes objects may move the list.
  const std::size_t count = objects.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The reference stays good when the list grows during the visit: the list holds owning
    // pointers, and the objects themselves do not move.
    GameObject& object = *objects[i];
    if (object.GetScene() == this && !object.GetTransform().GetParent()) visit(object);
  }
}

// The world owns the object; the caller gets a plain pointer that is valid until the object is
// destroyed. A null scene means the active one.
GameObject* World::CreateGameObject(std::string name, Scene* scene) {
  m_objects.push_back(std::unique_ptr<GameObject>(
      new GameObject(*this, scene ? scene : m_activeScene, std::move(name))));
  return m_objects.back().get();
}

// Searches in order of creation and returns the first match, so with duplicate names the oldest
// active object is found. Inactive objects and those waiting for destruction are passed over.
GameObject* World::Find(std::string_view name) const {
  for (const auto& object : m_objects)
    if (object->IsActiveInHierarchy() && !object->IsDestroyPending() && object->GetName() == name)
      return object.get();
  return nullptr;
}

// --- components and activation ---------------------------------------------------------

void World::RegisterComponent(GameObject& owner, Component& component) {
  // Other components get no callbacks, so they need neither a slot nor waking.
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (!behaviour) return;
  // The index is both the slot in m_behaviours and the sort key of the running lists. New
  // behaviours take the highest one, so callbacks run in the order in which behaviours were added.
  behaviour->m_callbackIndex = m_behaviours.size();
  m_behaviours.push_back(behaviour);
  ++m_behaviourCount;
  // While a tree is under construction the waking is left to EndConstruction, so that Awake does
  // not meet a half-built tree.
  if (owner.IsActiveInHierarchy() && !IsConstructing()) WakeComponent(*behaviour);
}

void World::WakeComponent(Behaviour& behaviour) {
  if (behaviour.m_awoken || behaviour.m_destroyed) return;
  // Set before the call, so that an Awake which activates objects again cannot bring about a
  // second Awake.
  behaviour.m_awoken = true;
  behaviour.Awake();
  // Checked after Awake, because Awake itself may disable the behaviour or deactivate its object;
  // OnEnable is then left for later.
  if (behaviour.m_enabled && !behaviour.m_destroyed &&
      behaviour.GetGameObject().IsActiveInHierarchy())
    EnableBehaviour(behaviour);
}

void World::EnableBehaviour(Behaviour& behaviour) {
  if (behaviour.m_enabledCalled || behaviour.m_destroyed) return;
  // This flag pairs the callbacks: OnDisable runs only after an OnEnable, and neither runs twice
  // in a row.
  behaviour.m_enabledCalled = true;
  behaviour.OnEnable();
  // A behaviour enabled, disabled and enabled again before the next flush gets two OnEnable calls
  // but one queue entry, and so one Start.
  if (!behaviour.m_started && !behaviour.m_startQueued) {
    behaviour.m_startQueued = true;
    m_pendingStarts.push_back(&behaviour);
  }
}

void World::DisableBehaviour(Behaviour& behaviour) {
  if (!behaviour.m_enabledCalled) return;
  behaviour.m_enabledCalled = false;
  behaviour.OnDisable();
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  Transform* parent = m_transform->GetParent();
  // An object without a parent counts as having an active one. Under an inactive parent just
  // m_activeSelf changes here, and no callback runs until the parent becomes active.
  m_world->RefreshActiveState(*this, parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
}

void GameObject::OnParentChanged() {
  Transform* parent = m_transform->GetParent();
  // A child takes over its new parent's scene with its whole tree; an object that loses its parent
  // stays in the scene it was in.
  if (parent && parent->GetGameObject().m_scene != m_scene)
    m_world->MoveToScene(*this, *parent->GetGameObject().m_scene);
  m_world->RefreshActiveState(*this, parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
}

void World::RefreshActiveState(GameObject& object, bool parentActive) {
  bool nowActive = parentActive && object.m_activeSelf;
  // With no change here nothing below can change either, so the walk and its callbacks are
  // skipped.
  if (nowActive == object.m_activeInHierarchy) return;
  if (nowActive)
    ActivateTree(object);
  else
    DeactivateTree(object);
}

// Spare lists keep their storage between uses, so repeated activation need not allocate. They form
// a stack and not a single buffer because a callback may activate another tree while the outer
// call still uses its list.
std::vector<GameObject*> World::TakeObjectList() {
  if (m_spareObjectLists.empty()) return {};
  std::vector<GameObject*> list = std::move(m_spareObjectLists.back());
  m_spareObjectLists.pop_back();
  return list;
}

std::vector<Behaviour*> World::TakeBehaviourList() {
  if (m_spareBehaviourLists.empty()) return {};
  std::vector<Behaviour*> list = std::move(m_spareBehaviourLists.back());
  m_spareBehaviourLists.pop_back();
  return list;
}

void World::GiveBack(std::vector<GameObject*> list) {
  // Clearing keeps the capacity, which is the point of giving the list back.
  list.clear();
  m_spareObjectLists.push_back(std::move(list));
}

void World::GiveBack(std::vector<Behaviour*> list) {
  list.clear();
  m_spareBehaviourLists.push_back(std::move(list));
}

void World::ActivateTree(GameObject& object) {
  // Flags first, so that Awake and OnEnable see the whole tree active.
  std::vector<GameObject*> activated = TakeObjectList();
  // No callback runs during this walk, so the live child lists can be read without a copy.
  auto mark = [&](auto& self, GameObject& o) -> void {
    // A child switched off by itself stays inactive, and so does everything below it.
    if (!o.m_activeSelf) return;
    o.m_activeInHierarchy = true;
    RefreshRunning(o);
    activated.push_back(&o);
    for (Transform* child : o.GetTransform().GetChildren()) self(self, child->GetGameObject());
  };
  mark(mark, object);
  // The flags are set even now; EndConstruction relies on them to choose what to wake.
  if (IsConstructing()) {
    GiveBack(std::move(activated));
    return;
  }
  std::vector<Behaviour*> behaviours = TakeBehaviourList();
  for (GameObject* o : activated) {
    if (!o->m_activeInHierarchy) continue;  // a callback deactivated it again
    behaviours.clear();
    o->GetComponents(behaviours);
    for (Behaviour* behaviour : behaviours) {
      // WakeComponent goes on to OnEnable by itself, so a behaviour that is already awake needs
      // just the second branch.
      if (!behaviour->m_awoken)
        WakeComponent(*behaviour);
      else if (behaviour->m_enabled)
        EnableBehaviour(*behaviour);
    }
  }
  GiveBack(std::move(behaviours));
  GiveBack(std::move(activated));
}

void World::DeactivateTree(GameObject& object) {
  std::vector<GameObject*> deactivated = TakeObjectList();
  // As in ActivateTree, the flags of the whole tree change before the first callback, so OnDisable
  // sees all of it inactive and no member is left in a running list.
  auto mark = [&](auto& self, GameObject& o) -> void {
    if (!o.m_activeInHierarchy) return;
    o.m_activeInHierarchy = false;
    RefreshRunning(o);
    deactivated.push_back(&o);
    for (Transform* child : o.GetTransform().GetChildren()) self(self, child->GetGameObject());
  };
  mark(mark, object);
  std::vector<Behaviour*> behaviours = TakeBehaviourList();
  for (GameObject* o : deactivated) {
    behaviours.clear();
    o->GetComponents(behaviours);
    for (Behaviour* behaviour : behaviours) {
      DisableBehaviour(*behaviour);
      // Routines stop for disabled behaviours as well, for which DisableBehaviour did nothing.
      m_routines.StopAll(*behaviour);
    }
  }
  GiveBack(std::move(behaviours));
  GiveBack(std::move(deactivated));
}

void World::EndConstruction(const std::vector<GameObject*>& roots) {
  // Constructions may nest. Ending an inner one takes the depth from 2 to 1 and wakes nothing; the
  // outermost end wakes the trees below the roots it is given.
  if (m_constructionDepth > 0) --m_constructionDepth;
  if (IsConstructing()) return;
  for (GameObject* root : roots) {
    if (!root->IsActiveInHierarchy()) continue;
    std::vector<GameObject*> tree;
    // The tree is listed before the first Awake, parents ahead of children. Objects made by an
    // Awake now wake on their own, since construction is over.
    VisitTree(*root, [&](GameObject& o) { tree.push_back(&o); });
    for (GameObject* o : tree) {
      if (!o->IsActiveInHierarchy()) continue;
      for (Behaviour* behaviour : BehavioursOf(*o)) WakeComponent(*behaviour);
    }
  }
}

// --- frame phases -----------------------------------------------------------------------

void World::AdvanceClock(float unscaledDeltaTime) {
  unscaledDeltaTime = std::max(unscaledDeltaTime, 0.0f);
  ++m_time.frameCount;
  m_time.unscaledDeltaTime = unscaledDeltaTime;
  m_time.unscaledTime += unscaledDeltaTime;
  // Only scaled time is capped. A frame of 0.5 s with the cap at 1/3 and scale 1 adds 0.5 to
  // unscaledTime but about 0.333 to time, which limits the physics steps that have to be caught
  // up.
  m_time.deltaTime = std::min(unscaledDeltaTime, m_time.maximumDeltaTime) * m_time.timeScale;
  m_time.time += m_time.deltaTime;
}

// Meant to be called until it returns false, with RunFixedUpdate and EndFixedStep after each true.
// With steps of 0.02, fixedTime 0 and time 0.05 it allows steps to 0.02 and 0.04, then refuses
// 0.06.
bool World::BeginFixedStep() {
  if (m_time.timeScale <= 0.0f) return false;
  if (m_time.fixedTime + m_time.fixedDeltaTime > m_time.time + kStepEpsilon) return false;
  // Behaviours enabled since the last flush get their Start before the first FixedUpdate that
  // could reach them.
  FlushStarts();
  m_time.fixedTime += m_time.fixedDeltaTime;
  ++m_time.fixedStepCount;
  m_time.inFixedStep = true;
  return true;
}

void World::RunFixedUpdate() {
  ForEachRunningBehaviour(kFixedUpdateList, [](Behaviour& b) { b.FixedUpdate(); });
  m_physicsStepped.Raise();
}

void World::EndFixedStep() {
  // Routines resume while inFixedStep is still true, so their code still counts as part of the
  // step.
  m_routines.ResumeAfterFixedStep();
  m_time.inFixedStep = false;
}

void World::RunUpdate() {
  FlushStarts();
  ForEachRunningBehaviour(kUpdateList, [](Behaviour& b) { b.Update(); });
  m_routines.ResumeAfterUpdate();
}

void World::RunLateUpdate() {
  ForEachRunningBehaviour(kLateUpdateList, [](Behaviour& b) { b.LateUpdate(); });
  m_lateFrame.Raise();
}

void World::RunEndOfFrame() { m_routines.ResumeAtEndOfFrame(); }

// The live count is enough room for the start queues, because m_startQueued lets a behaviour in
// only once.
void World::ReserveForBehaviours() {
  m_routines.Reserve(m_behaviourCount);
  m_pendingStarts.reserve(m_behaviourCount);
  m_startingSpare.reserve(m_behaviourCount);
}

void World::FlushStarts() {
  if (m_pendingStarts.empty()) return;
  // The queue's storage goes round between two lists, so that objects coming out of a pool
  // mid-drive queue their starts without growing a new list. A Start that flushes again
  // finds the spare taken and works on a list of its own.
  std::vector<Behaviour*> starting = std::move(m_startingSpare);
  starting.clear();
  // Behaviours enabled by a Start below go into the emptied queue and wait for the next flush.
  starting.swap(m_pendingStarts);
  for (Behaviour* behaviour : starting) {
    // Cleared even when the behaviour is skipped below; otherwise enabling it later would not
    // queue it again and its Start would never run.
    behaviour->m_startQueued = false;
    if (behaviour->m_started || !behaviour->IsActiveAndEnabled() ||
        behaviour->GetGameObject().IsDestroyPending())
      continue;
    // CanRun requires this flag, so it must be set before RefreshRunning, which then lets the
    // behaviour into the running lists.
    behaviour->m_started = true;
    RefreshRunning(*behaviour);
    behaviour->Start();
  }
  starting.clear();
  // Keeps the larger buffer, since a nested flush may already have put its own back.
  if (starting.capacity() > m_startingSpare.capacity()) m_startingSpare = std::move(starting);
}

// Indexed by RunList, so the order must match the enumerators: fixed, update, late.
bool Behaviour::*const World::kIdleFlags[kRunListCount] = {
    &Behaviour::m_noFixedUpdate, &Behaviour::m_noUpdate, &Behaviour::m_noLateUpdate};

// The rule for membership in the running lists. Whoever changes a value read here must call
// RefreshRunning afterwards, or the lists go stale and the assertion in the walk fails.
bool World::CanRun(const Behaviour& behaviour) {
  const GameObject& object = behaviour.GetGameObject();
  return behaviour.m_started && behaviour.m_enabled && !behaviour.m_destroyed &&
         object.IsActiveInHierarchy() && !object.IsDestroyPending() &&
         !(behaviour.m_restsUnwatched && !object.GetWorld().m_watched);
}

void World::SetWatched(bool watched) {
  if (m_watched == watched) return;
  m_watched = watched;
  // Slots of destroyed behaviours stay null until CompactBehaviours, hence the null test. The
  // lists are up to date before listeners hear of the change.
  for (Behaviour* behaviour : m_behaviours)
    if (behaviour && behaviour->m_restsUnwatched) RefreshRunning(*behaviour);
  m_watchedChanged.Raise(watched);
}

// Each list has a bit in m_runningIn: 1 for the first, 2 for the second, 4 for the third. A
// behaviour that idles in all but the last ends up with 4. Lists whose bit already agrees are not
// searched.
void World::RefreshRunning(Behaviour& behaviour) {
  const bool canRun = CanRun(behaviour);
  for (int list = 0; list < kRunListCount; ++list) {
    const auto bit = static_cast<std::uint8_t>(1u << list);
    const bool wanted = canRun && !(behaviour.*kIdleFlags[list]);
    if (wanted == ((behaviour.m_runningIn & bit) != 0)) continue;
    std::vector<Behaviour*>& running = m_running[list];
    // Indices are unique and the list is ascending, so this finds the place to insert at or the
    // behaviour itself.
    auto at = std::lower_bound(
        running.begin(), running.end(), behaviour.m_callbackIndex,
        [](const Behaviour* b, std::size_t index) { return b->m_callbackIndex < index; });
    if (wanted) {
      running.insert(at, &behaviour);
      behaviour.m_runningIn |= bit;
    } else {
      assert(at != running.end() && *at == &behaviour);
      running.erase(at);
      behaviour.m_runningIn &= static_cast<std::uint8_t>(~bit);
    }
    // Tells a walk in progress that its position may no longer be right.
    ++m_runningVersion[list];
  }
}

void World::RefreshRunning(GameObject& object) {
  for (const auto& component : object.m_components)
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) RefreshRunning(*behaviour);
}

template <class Call>
void World::ForEachRunningBehaviour(RunList list, Call call) {
  // Callbacks may activate, deactivate, enable, disable and destroy behaviours, which changes
  // the list under the walk. The walk goes on with the first behaviour after the one it just
  // called in callback order, so that one made runnable further on still runs in this pass
  // and one taken out no longer does. Behaviours added during the walk are not started yet,
  // so they cannot join it.
  std::vector<Behaviour*>& running = m_running[list];
  bool Behaviour::*const idle = kIdleFlags[list];
  std::size_t k = 0;
  while (k < running.size()) {
    Behaviour* behaviour = running[k];
    // The behaviours lie scattered over the heap and each callback is short: asking for the
    // next one now hides most of the wait for its memory behind this call.
    if (k + kPrefetchAhead < running.size()) {
      const Behaviour* next = running[k + kPrefetchAhead];
      // Two hints, because the start of the object and the fields the walk reads may lie in
      // different cache lines. They affect speed, not results.
      __builtin_prefetch(next);
      __builtin_prefetch(&next->m_callbackIndex);
    }
    // Read before the call, since the behaviour may be freed when it returns.
    const std::size_t index = behaviour->m_callbackIndex;
    const std::uint64_t version = m_runningVersion[list];
    const std::uint64_t removals = m_behaviourRemovals;
    assert(CanRun(*behaviour));
    // The idle flag may have been set by someone calling the plain callback directly.
    if (!(behaviour->*idle)) call(*behaviour);
    // The plain callback said it does nothing: leave this behaviour out of the next walks.
    // Unless the callback destroyed behaviours at once, this one still holds its slot.
    const bool holdsSlot = removals == m_behaviourRemovals ||
                           (index < m_behaviours.size() && m_behaviours[index] == behaviour);
    // The slot test comes first so that a freed behaviour is not touched.
    if (holdsSlot && behaviour->*idle) RefreshRunning(*behaviour);
    if (version == m_runningVersion[list]) {
      ++k;
    } else {
      // Say the list holds indices 2, 5 and 9 and the callback of 5 disables 2. The list is now 5,
      // 9, and searching past 5 gives position 1, which is 9; adding one to the old position would
      // have skipped it.
      k = static_cast<std::size_t>(std::upper_bound(running.begin(), running.end(), index,
                                                    [](std::size_t value, const Behaviour* b) {
                                                      return value < b->m_callbackIndex;
                                                    }) -
                                   running.begin());
    }
  }
}

// --- destruction ------------------------------------------------------------------------

void World::Destroy(Object* object) {
  // An object already pending is ignored, so it is queued once at most.
  if (!object || object->IsDestroyPending()) return;
  // GameObject keeps a plain pointer to its Transform for its whole life, so the Transform cannot
  // go alone.
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Can't destroy Transform component of '" +
               static_cast<Transform*>(object)->GetGameObject().GetName() +
               "'; destroy the GameObject instead");
    return;
  }
  if (auto* gameObject = dynamic_cast<GameObject*>(object))
    MarkDestroyed(*gameObject);
  else
    object->MarkDestroyPending();
  m_destroyQueue.push_back(object);
}

void World::MarkDestroyed(GameObject& object) {
  // The whole tree stops running now, but just its top is queued, because DestroyNow takes
  // everything below along.
  VisitTree(object, [this](GameObject& o) {
    o.MarkDestroyPending();
    RefreshRunning(o);
  });
}

// Frees the object before returning, so the caller's pointer is dead afterwards. Null and a
// Transform are ignored without a message.
void World::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* gameObject = dynamic_cast<GameObject*>(object))
    DestroyNow(*gameObject);
  else if (auto* component = dynamic_cast<Component*>(object);
           component && !dynamic_cast<Transform*>(component))
    DestroyComponentNow(*component);
  CompactBehaviours();
}

void World::FlushDestroyed() {
  // OnDestroy may queue further objects; the loop goes on until none are left.
  while (!m_destroyQueue.empty()) {
    std::vector<Object*> queue;
    queue.swap(m_destroyQueue);
    // Tokens tell which queued objects are still alive: destroying a parent destroys its
    // children, which may be queued as well.
    std::vector<std::weak_ptr<const void>> alive;
    alive.reserve(queue.size());
    // All tokens must be taken before the first destruction, while every pointer in the queue can
    // still be followed.
    for (Object* object : queue) alive.push_back(object->AliveToken());
    for (std::size_t i = 0; i < queue.size(); ++i) {
      if (alive[i].expired()) continue;
      if (auto* gameObject = dynamic_cast<GameObject*>(queue[i]))
        DestroyNow(*gameObject);
      else
        DestroyComponentNow(*static_cast<Component*>(queue[i]));
    }
  }
  // Closing the gaps once at the end avoids renumbering all behaviours for each object.
  CompactBehaviours();
}

void World::DestroyNow(GameObject& object) {
  std::vector<GameObject*> tree;
  VisitTree(object, [&](GameObject& o) { tree.push_back(&o); });
  for (GameObject* o : tree) {
    o->MarkDestroyPending();
    RefreshRunning(*o);
  }

  // All OnDisable calls come before the first OnDestroy, and nothing is freed until both rounds
  // are over, so callbacks can still reach the rest of the tree.
  for (GameObject* o : tree) {
    for (Behaviour* behaviour : BehavioursOf(*o)) {
      DisableBehaviour(*behaviour);
      m_routines.StopAll(*behaviour);
    }
  }
  for (GameObject* o : tree) {
    for (Behaviour* behaviour : BehavioursOf(*o)) {
      // A behaviour that never had its Awake gets no OnDestroy.
      if (behaviour->m_awoken && !behaviour->m_destroyed) behaviour->OnDestroy();
      m_routines.StopAll(*behaviour);  // OnDestroy may have started one
      behaviour->m_destroyed = true;
      // The slot is emptied, not erased, so the indices of the other behaviours and the order of
      // the running lists hold until compaction.
      m_behaviours[behaviour->m_callbackIndex] = nullptr;
      --m_behaviourCount;
      m_behavioursHaveGaps = true;
      ++m_behaviourRemovals;
    }
  }
  m_pendingStarts.erase(std::remove_if(m_pendingStarts.begin(), m_pendingStarts.end(),
                                       [](Behaviour* b) { return b->m_destroyed; }),
                        m_pendingStarts.end());

  // Only the top of the tree is listed by a parent outside it, which would otherwise keep a
  // pointer to freed memory.
  object.GetTransform().DetachFromParent();
  // Children first is not needed: every object of the tree goes in one pass.
  for (GameObject* o : tree) o->m_transform->m_children.clear();
  for (GameObject* o : tree) {
    // The links are cut before anything is freed, because m_objects releases objects in its own
    // order, not the tree's.
    o->m_transform->m_parent = nullptr;
    o->m_transform->MarkWorldDirty();
  }
  if (tree.size() == 1) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [&](const auto& candidate) { return candidate.get() == &object; });
    if (it != m_objects.end()) m_objects.erase(it);
  } else {
    // Sorted, so that taking a big tree out of thousands of objects stays cheap.
    std::vector<GameObject*> sorted = tree;
    // std::less orders unrelated pointers reliably, which the built-in < does not promise.
    std::sort(sorted.begin(), sorted.end(), std::less<GameObject*>());
    auto inTree = [&](const std::unique_ptr<GameObject>& candidate) {
      return std::binary_search(sorted.begin(), sorted.end(), candidate.get(),
                                std::less<GameObject*>());
    };
    // The objects that stay keep their order, on which Find's choice among equal names depends.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), inTree), m_objects.end());
  }
}

void World::DestroyComponentNow(Component& component) {
  GameObject& owner = component.GetGameObject();
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    DisableBehaviour(*behaviour);
    m_routines.StopAll(*behaviour);
    if (behaviour->m_awoken && !behaviour->m_destroyed) behaviour->OnDestroy();
    m_routines.StopAll(*behaviour);
    behaviour->m_destroyed = true;
    // Needed here because the owner lives on: the behaviour leaves the running lists through
    // m_destroyed, and must do so before RemoveComponent frees it.
    RefreshRunning(*behaviour);
    m_behaviours[behaviour->m_callbackIndex] = nullptr;
    --m_behaviourCount;
    m_behavioursHaveGaps = true;
    ++m_behaviourRemovals;
    m_pendingStarts.erase(std::remove(m_pendingStarts.begin(), m_pendingStarts.end(), behaviour),
                          m_pendingStarts.end());
  }
  owner.RemoveComponent(component);
}

void World::CompactBehaviours() {
  if (!m_behavioursHaveGaps) return;
  m_behaviours.erase(std::remove(m_behaviours.begin(), m_behaviours.end(), nullptr),
                     m_behaviours.end());
  // Keeps the order, so the running lists stay sorted.
  for (std::size_t i = 0; i < m_behaviours.size(); ++i) m_behaviours[i]->m_callbackIndex = i;
  m_behavioursHaveGaps = false;
  // Indices have moved, so a walk in progress must check its slot again.
  ++m_behaviourRemovals;
}

// --- GameObject -------------------------------------------------------------------------

GameObject* GameObject::Create(std::string name, Scene* scene) {
  return World::Current().CreateGameObject(std::move(name), scene);
}

GameObject::GameObject(World& world, Scene* scene, std::string name)
    : m_world(&world), m_scene(scene) {
  SetName(std::move(name));
  // The Transform is always the first component. It is added directly, since it is no Behaviour
  // and has nothing to register.
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform->m_gameObject = this;
  m_transform = transform.get();
  m_components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* added = component.get();
  // Owner and storage are set before registering, which may run Awake and OnEnable at once; both
  // can then use the object.
  added->m_gameObject = this;
  m_components.push_back(std::move(component));
  m_world->RegisterComponent(*this, *added);
  return added;
}

void GameObject::RemoveComponent(Component& component) {
  // Erasing frees the component without any callback; DestroyComponentNow has to make those calls
  // first.
  m_components.erase(std::remove_if(m_components.begin(), m_components.end(),
                                    [&](const auto& c) { return c.get() == &component; }),
                     m_components.end());
}

}  // namespace engine
