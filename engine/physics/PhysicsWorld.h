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

  // The physics of World::Current().
  static PhysicsWorld& Current();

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
    bool toldA = false;
    bool toldB = false;
  };
  struct Key {
    std::uint64_t first;
    std::uint64_t second;
  };
  struct CacheEntry {
    Collider* collider;
    std::uint64_t id;
    const GameObject* object;
    const ColliderShape* shape;  // the collider's kept volume; nothing runs that could change it
    Aabb bounds;
    bool trigger;
    bool moved;  // volume or trigger flag changed since the last evaluation (or new)
  };
  struct Found {
    std::uint64_t first;
    std::uint64_t second;
    Collider* a;
    Collider* b;
  };

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  // Solid colliders whose bounds touch `bounds`, except those of `mover` and its children.
  void GatherSolidShapes(const Aabb& bounds, const GameObject& mover,
                         std::vector<ColliderShape>& out) const;

  void BuildCache();
  // Orders m_order (indices into m_cache) by the lower edge of the bounds along the axis.
  void SortAlong(int axis);
  void FindOverlappingPairs();
  // Pairs in contact whose colliders both stayed as they were overlap still.
  void KeepStillContacts();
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

  // Reused between steps so that evaluation does not allocate once warm.
  std::vector<CacheEntry> m_cache;
  std::vector<std::uint32_t> m_order;  // kept between steps: see SortAlong
  std::vector<Found> m_found;
  std::vector<Contact> m_nextContacts;
  std::vector<Contact> m_exits;
  std::vector<Key> m_enters;
};

}  // namespace engine
