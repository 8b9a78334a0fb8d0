#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class GameObject;
class World;

// The physics of one world (world.GetService<PhysicsWorld>()): the enabled colliders,
// the queries over them and the trigger notifications.
//
// Triggers are evaluated in every physics step, after FixedUpdate: a pair of an enabled
// trigger and another enabled collider (on another object) that overlaps now and did not in
// the previous step enters; one that overlapped and no longer does exits. Exits of the
// pairs of a collider that is disabled, deactivated or destroyed are delivered at once,
// while it still exists. In a step, every exit is delivered before any enter, pairs in the
// order of their colliders' instance ids, so that headless runs repeat exactly.
//
// Queries see the Transforms as they are at the moment of the call and allocate nothing.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Colliders touching the sphere, written to buffer (at most maxCount); returns how many.
  int OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                    QueryTriggers triggers, Collider** buffer, int maxCount) const;
  bool CheckSphere(const glm::vec3& center, float radius, LayerMask layerMask = LayerMask::All(),
                   QueryTriggers triggers = QueryTriggers::Include) const;
  // The nearest collider the ray enters within maxDistance. A ray that starts inside a
  // collider does not hit that collider.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               LayerMask layerMask = LayerMask::All(),
               QueryTriggers triggers = QueryTriggers::Include) const;

  // Trigger evaluation; runs inside each physics step of the world.
  void UpdateTriggers();

  std::size_t ColliderCount() const { return m_colliders.size(); }
  // Trigger pairs that overlap as of the last evaluation.
  std::size_t TriggerContactCount() const { return m_contacts.size(); }
  bool AreInContact(const Collider& a, const Collider& b) const;

 private:
  friend class Collider;
  friend class CharacterController;

  // A trigger pair known to overlap; `first` is the lower instance id. Each side hears the
  // exit only if it heard the enter.
  struct Contact {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    // Between evaluations both sides are registered (leaving ends a collider's pairs at once),
    // so the evaluation may read them without the handles.
    Collider* registeredA = nullptr;
    Collider* registeredB = nullptr;
    bool toldA = false;
    bool toldB = false;
  };
  struct Key {
    std::uint64_t first;
    std::uint64_t second;
  };
  // What queries and the trigger step read of a collider, by its place in m_colliders.
  struct CacheEntry {
    Collider* collider;
    std::uint64_t id;
    const GameObject* object;
    const ColliderShape* shape;  // the collider's kept volume
    Aabb bounds;                 // the collider's kept bounds, copied whenever they change
    bool trigger;                // the collider's flag, copied whenever it is set
    bool moved;  // in the step: volume or trigger flag changed since the last evaluation (or new)
  };
  struct Found {
    std::uint64_t first;
    std::uint64_t second;
    Collider* a;
    Collider* b;
  };

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  // Told by colliders: a setting was set; the transform's world values moved on; Refresh
  // found a new volume.
  void SettingsChanged(Collider& collider);
  void MarkStale(Collider& collider);
  void ShapeChanged(Collider& collider);
  void MarkPending(Collider& collider);
  // Brings the kept volume of every collider that was told of a change up to date, so that
  // the entries hold what asking each collider would give.
  void RefreshStale() const;
  // Solid colliders whose bounds touch `bounds`, except those of `mover` and its children.
  void GatherSolidShapes(const Aabb& bounds, const GameObject& mover,
                         std::vector<ColliderShape>& out) const;

  // Marks the entries whose colliders changed since the last evaluation as moved.
  void BuildCache();
  // Orders m_order (indices into m_cache) by the lower edge of the bounds along the axis.
  void SortAlong(int axis);
  void FindOverlappingPairs();
  // Adds the pair when it is one that triggers and the volumes overlap.
  void TestPair(const CacheEntry& a, const CacheEntry& b);
  // Pairs in contact whose colliders both stayed as they were overlap still.
  void KeepStillContacts();
  void MergeFound();
  void MergeContacts();
  Contact* FindContact(Key key);
  const Contact* FindContact(Key key) const;
  void DeliverEnter(Key key);
  void DeliverExit(const Contact& contact);
  void Notify(Collider& self, Collider& other, bool enter);

  World& m_world;
  std::vector<Collider*> m_colliders;
  std::vector<Contact> m_contacts;  // sorted by (first, second)
  Subscription m_stepSubscription;
  bool m_updating = false;

  std::vector<CacheEntry> m_cache;  // parallel to m_colliders
  std::size_t m_triggerCount = 0;   // entries with the trigger flag
  // Colliders whose volume may be stale, and those that changed since the last evaluation.
  mutable std::vector<Collider*> m_stale;
  std::vector<Collider*> m_pending;

  // Reused between steps so that evaluation does not allocate once warm.
  std::vector<std::uint32_t> m_order;     // kept between steps: see SortAlong
  std::vector<std::uint64_t> m_movedIds;  // of the evaluation, sorted
  std::vector<Found> m_movedFound;        // pairs with a moved side, as the sweep meets them
  std::vector<Found> m_stillFound;        // sorted by key
  std::vector<Found> m_found;             // both, sorted by key
  std::vector<Contact> m_nextContacts;
  std::vector<Contact> m_exits;
  std::vector<Key> m_enters;
};

}  // namespace engine
