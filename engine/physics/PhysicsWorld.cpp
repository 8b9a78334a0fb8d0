/*
 * Keeps the registered colliders, answers sphere and ray queries over them, and turns overlaps
 * with triggers into enter and exit calls. Changes pass through two queues: RefreshStale brings
 * queued volumes up to date before the kept bounds are read, and BuildCache compares pending
 * colliders with the last evaluation. An evaluation then sweeps for pairs, merges them with the
 * old contacts and delivers exits before enters. m_colliders and m_cache share one index, stored
 * in the collider, so both must change together. m_contacts stays sorted by key, which the merge
 * and the lookups rely on.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/ITriggerReceiver.h"

namespace engine {

namespace {

// Orders pairs by first id, then by second: (3, 9) comes before (4, 5). Sorting, merging and
// searching must share this order, or the merge would report pairs that stayed as ended and begun.
bool KeyLess(std::uint64_t firstA, std::uint64_t secondA, std::uint64_t firstB,
             std::uint64_t secondB) {
  return firstA != firstB ? firstA < firstB : secondA < secondB;
}

// The axis along which the colliders are spread the most sorts best for sweep and prune.
template <class Entries>
int WidestAxis(const Entries& entries) {
  glm::vec3 sum{0.0f};
  glm::vec3 sumSquares{0.0f};
  for (const auto& entry : entries) {
    glm::vec3 middle = (entry.bounds.min + entry.bounds.max) * 0.5f;
    sum += middle;
    sumSquares += middle * middle;
  }
  float count = static_cast<float>(entries.size());
  // Variance is the mean of the squares minus the square of the mean: middles at 0 and 10 give 50
  // - 25 = 25. Needs at least one entry; FindOverlappingPairs calls it with two or more.
  glm::vec3 variance = sumSquares / count - (sum / count) * (sum / count);
  // Ties go to the earlier axis, so equal spreads pick x.
  if (variance.y > variance.x && variance.y >= variance.z) return 1;
  if (variance.z > variance.x) return 2;
  return 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : m_world(world) {
  m_stepSubscription = world.PhysicsStepped().Subscribe([this] { UpdateTriggers(); });
}

PhysicsWorld::~PhysicsWorld() {
  // Clearing m_physics leaves a collider that outlives this object free to be registered again,
  // since Register turns away one that has it set. No exits are delivered here.
  for (Collider* collider : m_colliders) {
    collider->GetTransform().RemoveListener(*collider);
    collider->m_physics = nullptr;
    collider->m_staleQueued = false;
    collider->m_pendingQueued = false;
  }
}

// --- registration -----------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  if (collider.m_physics) return;
  collider.m_physics = this;
  // Read before push_back, so it is the place the collider is about to take in both lists.
  collider.m_registryIndex = m_colliders.size();
  collider.m_stepRevision = 0;  // its pairs are tested in the next evaluation
  m_colliders.push_back(&collider);
  const bool trigger = collider.IsTrigger();
  // The shape is held by pointer and follows later refreshes by itself; the bounds are a copy that
  // ShapeChanged has to renew.
  m_cache.push_back(CacheEntry{&collider, collider.GetInstanceId(), &collider.GetGameObject(),
                               &collider.m_shape, collider.m_bounds, trigger, false});
  m_triggerCount += trigger;
  collider.GetTransform().AddListener(collider);
  // Both queues are needed: the first gets the volume computed before it is read, the second gets
  // the collider compared in the next evaluation.
  MarkStale(collider);
  MarkPending(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.m_physics != this) return;
  std::size_t index = collider.m_registryIndex;
  // Subtracts the entry's copy of the flag, which is what was counted, and has to do so before the
  // entry is overwritten.
  m_triggerCount -= m_cache[index].trigger;
  // The last collider fills the gap and its stored index follows: removing place 1 of 4 moves
  // place 3 to 1. m_cache gets the same move below, which keeps the lists parallel.
  m_colliders[index] = m_colliders.back();
  m_colliders[index]->m_registryIndex = index;
  m_colliders.pop_back();
  m_cache[index] = m_cache.back();
  m_cache.pop_back();
  collider.GetTransform().RemoveListener(collider);
  auto drop = [&collider](std::vector<Collider*>& list, bool& queued) {
    // A set flag means the collider is in the list exactly once, so the search succeeds and one
    // erase is enough. A pointer left behind would be followed by the next refresh or evaluation.
    if (queued) list.erase(std::find(list.begin(), list.end(), &collider));
    queued = false;
  };
  drop(m_stale, collider.m_staleQueued);
  drop(m_pending, collider.m_pendingQueued);
  collider.m_physics = nullptr;

  // Its pairs end now, while both sides can still be told who left.
  const std::uint64_t id = collider.GetInstanceId();
  // The ended pairs are copied out and erased before a handler runs, because a handler may
  // unregister further colliders and so change m_contacts.
  std::vector<Contact> ended;
  auto involved = [id](const Contact& contact) {
    return contact.first == id || contact.second == id;
  };
  for (const Contact& contact : m_contacts)
    if (involved(contact)) ended.push_back(contact);
  if (ended.empty()) return;
  // remove_if keeps the order of what remains, so m_contacts stays sorted.
  m_contacts.erase(std::remove_if(m_contacts.begin(), m_contacts.end(), involved),
                   m_contacts.end());
  for (const Contact& contact : ended) DeliverExit(contact);
}

void PhysicsWorld::SettingsChanged(Collider& collider) {
  // The collider must be registered: its index is used unchecked.
  CacheEntry& entry = m_cache[collider.m_registryIndex];
  const bool trigger = collider.IsTrigger();
  if (trigger != entry.trigger) {
    // The flags count as 0 or 1, and adding before subtracting keeps the unsigned count from
    // passing below zero: 4 + 0 - 1 = 3 when a trigger is switched off.
    m_triggerCount = m_triggerCount + trigger - entry.trigger;
    entry.trigger = trigger;
  }
  MarkStale(collider);
  MarkPending(collider);
}

void PhysicsWorld::MarkStale(Collider& collider) {
  // The flag keeps duplicates out without a search; Unregister relies on that when it erases a
  // single element.
  if (collider.m_staleQueued) return;
  collider.m_staleQueued = true;
  m_stale.push_back(&collider);
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
  // Reached from Refresh while RefreshStale walks m_stale, so it may add to m_pending but not to
  // m_stale.
  m_cache[collider.m_registryIndex].bounds = collider.m_bounds;
  MarkPending(collider);
}

void PhysicsWorld::MarkPending(Collider& collider) {
  if (collider.m_pendingQueued) return;
  collider.m_pendingQueued = true;
  m_pending.push_back(&collider);
}

void PhysicsWorld::RefreshStale() const {
  // Refresh only reads transforms: nothing joins the list while it is walked.
  for (Collider* collider : m_stale) {
    collider->m_staleQueued = false;
    collider->Refresh();
  }
  m_stale.clear();
}

// --- queries ----------------------------------------------------------------------------

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                QueryTriggers triggers, Collider** buffer, int maxCount) const {
  // With no room for a result the answer is 0, even if something overlaps.
  if (!buffer || maxCount <= 0) return 0;
  // A negative radius is treated as 0, which makes the probe a point.
  const ColliderShape probe = ColliderShape::Sphere(center, std::max(radius, 0.0f));
  const Aabb probeBounds = geometry::Bounds(probe);
  RefreshStale();
  // The kept bounds first: they rule out nearly all without touching the colliders.
  int count = 0;
  for (const CacheEntry& entry : m_cache) {
    if (!entry.bounds.Overlaps(probeBounds)) continue;
    Collider* collider = entry.collider;
    if (!layerMask.Contains(collider->GetLayer())) continue;
    if (entry.trigger && triggers == QueryTriggers::Ignore) continue;
    if (!geometry::Overlaps(*entry.shape, probe)) continue;
    // Results come in registry order, not by distance, and Unregister can change that order. When
    // the buffer is too small, the order decides which colliders are reported.
    buffer[count++] = collider;
    if (count == maxCount) break;
  }
  return count;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                               QueryTriggers triggers) const {
  Collider* found = nullptr;
  // A buffer of one makes the search stop at the first match.
  return OverlapSphere(center, radius, layerMask, triggers, &found, 1) > 0;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask layerMask, QueryTriggers triggers) const {
  float length = glm::length(direction);
  // The negated comparisons also reject NaN, which a plain "length <= 0" would let through. An
  // infinite maxDistance passes.
  if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
  const glm::vec3 unit = direction / length;
  bool found = false;
  float nearest = maxDistance;
  for (Collider* collider : m_colliders) {
    if (!layerMask.Contains(collider->GetLayer())) continue;
    if (collider->IsTrigger() && triggers == QueryTriggers::Ignore) continue;
    float distance;
    glm::vec3 normal;
    // The best distance so far is the limit for the next test: after a hit at 5 m, a collider
    // first entered at 8 m is no longer a hit.
    if (!geometry::Raycast(collider->GetWorldShape(), origin, unit, nearest, distance, normal))
      continue;
    // At equal distance the collider found first is kept. hit is written only below, so it stays
    // as the caller left it when nothing is found.
    if (found && distance >= hit.distance) continue;
    found = true;
    nearest = distance;
    hit.collider = collider;
    hit.distance = distance;
    hit.normal = normal;
    hit.point = origin + unit * distance;
  }
  return found;
}

void PhysicsWorld::GatherSolidShapes(const Aabb& bounds, const GameObject& mover,
                                     std::vector<ColliderShape>& out) const {
  out.clear();
  const Transform& moverTransform = mover.GetTransform();
  RefreshStale();
  for (const CacheEntry& entry : m_cache) {
    // Only the bounds are compared, so a shape in the result may still be apart from what the
    // caller tests.
    if (entry.trigger || !entry.bounds.Overlaps(bounds)) continue;
    if (entry.collider->GetTransform().IsChildOf(moverTransform)) continue;
    out.push_back(*entry.shape);
  }
}

bool PhysicsWorld::AreInContact(const Collider& a, const Collider& b) const {
  std::uint64_t idA = a.GetInstanceId();
  std::uint64_t idB = b.GetInstanceId();
  // Keys hold the lower id first, so the order of the arguments does not matter.
  return FindContact(Key{std::min(idA, idB), std::max(idA, idB)}) != nullptr;
}

// --- triggers ---------------------------------------------------------------------------

void PhysicsWorld::UpdateTriggers() {
  // A handler that calls back in here returns at once; otherwise it would rewrite m_exits and
  // m_enters while they are being walked.
  if (m_updating) return;
  const bool anyTrigger = m_triggerCount > 0;
  // With no trigger left but contacts remaining, the evaluation still runs: nothing is found, so
  // those pairs end and get their exits. On an early return the pending colliders stay queued for
  // a later evaluation.
  if (!anyTrigger && m_contacts.empty()) return;
  m_updating = true;

  BuildCache();
  m_movedFound.clear();
  m_stillFound.clear();
  if (anyTrigger) FindOverlappingPairs();
  MergeFound();
  MergeContacts();

  // Handlers may enable, disable or destroy colliders: every delivery re-checks its pair.
  for (const Contact& exit : m_exits) DeliverExit(exit);
  // Enters are kept as keys rather than pointers, since handlers may have erased contacts and
  // shifted the others.
  for (const Key& enter : m_enters) DeliverEnter(enter);
  m_exits.clear();
  m_enters.clear();
  m_updating = false;
}

void PhysicsWorld::BuildCache() {
  // Only colliders that were told of a change can differ from the last evaluation.
  RefreshStale();
  for (CacheEntry& entry : m_cache) entry.moved = false;
  m_movedIds.clear();
  for (Collider* collider : m_pending) {
    collider->m_pendingQueued = false;
    const bool trigger = collider->IsTrigger();
    // Being queued is not enough to count as moved: a setting that ends up with the same shape
    // revision and trigger flag leaves the pair results valid.
    const bool moved =
        collider->m_stepRevision != collider->m_shapeRevision || collider->m_stepTrigger != trigger;
    collider->m_stepRevision = collider->m_shapeRevision;
    collider->m_stepTrigger = trigger;
    m_cache[collider->m_registryIndex].moved = moved;
    if (moved) m_movedIds.push_back(collider->GetInstanceId());
  }
  m_pending.clear();
  // KeepStillContacts looks ids up by binary search.
  std::sort(m_movedIds.begin(), m_movedIds.end());
}

void PhysicsWorld::SortAlong(int axis) {
  auto before = [&](std::uint32_t x, std::uint32_t y) {
    return m_cache[x].bounds.min[axis] < m_cache[y].bounds.min[axis];
  };
  // Between steps colliders move little, so the last order is nearly sorted already and an
  // insertion sort finishes in about one pass; any permutation of the entries is a valid start.
  // When too much has changed it gives way to a full sort.
  if (m_order.size() == m_cache.size()) {
    // The budget counts single shifts: 100 colliders get 416. A change of axis can use it up, and
    // the full sort then takes over.
    std::size_t budget = 4 * m_order.size() + 16;
    bool sorted = true;
    for (std::size_t i = 1; i < m_order.size() && sorted; ++i) {
      const std::uint32_t moving = m_order[i];
      std::size_t j = i;
      for (; j > 0 && before(moving, m_order[j - 1]); --j) {
        m_order[j] = m_order[j - 1];
        if (--budget == 0) {
          sorted = false;
          break;
        }
      }
      m_order[j] = moving;
    }
    if (sorted) return;
  }
  // Restarts from 0..n-1, because after a change in size the old indices may be out of range or
  // incomplete.
  m_order.resize(m_cache.size());
  for (std::uint32_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
  std::sort(m_order.begin(), m_order.end(), before);
}

void PhysicsWorld::FindOverlappingPairs() {
  // A contact needs two registered sides, so with fewer than two entries there are none to keep
  // either.
  if (m_cache.size() < 2) return;
  const int axis = WidestAxis(m_cache);
  SortAlong(axis);
  for (std::size_t i = 0; i < m_order.size(); ++i) {
    const CacheEntry& a = m_cache[m_order[i]];
    for (std::size_t j = i + 1; j < m_order.size(); ++j) {
      const CacheEntry& b = m_cache[m_order[j]];
      // Entries are sorted by lower edge, so once one starts beyond a's upper edge the later ones
      // do too. If a spans 0 to 2 and the next start at 1, 2 and 3, the first two are looked at
      // and the third ends the loop.
      if (b.bounds.min[axis] > a.bounds.max[axis]) break;
      if (!a.moved && !b.moved) continue;  // known: see KeepStillContacts
      TestPair(a, b);
    }
  }
  KeepStillContacts();
}

void PhysicsWorld::TestPair(const CacheEntry& a, const CacheEntry& b) {
  if (!a.trigger && !b.trigger) return;
  if (a.object == b.object) return;  // parts of one object never trigger each other
  if (!a.bounds.Overlaps(b.bounds)) return;
  // Two boxes are tested with the axes kept in their colliders, which saves converting both
  // rotations to matrices for each pair.
  const bool boxes =
      a.shape->kind == ColliderShape::Kind::Box && b.shape->kind == ColliderShape::Kind::Box;
  if (boxes ? !geometry::BoxesOverlap(*a.shape, a.collider->m_axes, *b.shape, b.collider->m_axes)
            : !geometry::Overlaps(*a.shape, *b.shape))
    return;
  // The lower id goes first and the pointers are swapped with it, so a pair has one key whichever
  // side the sweep meets first.
  if (a.id < b.id)
    m_movedFound.push_back(Found{a.id, b.id, a.collider, b.collider});
  else
    m_movedFound.push_back(Found{b.id, a.id, b.collider, a.collider});
}

void PhysicsWorld::MergeFound() {
  // The two lists never share a pair: one has a moved side, the other none.
  auto less = [](const Found& x, const Found& y) {
    return KeyLess(x.first, x.second, y.first, y.second);
  };
  // The sweep finds pairs in order of position, so they need sorting; m_stillFound already has the
  // order of m_contacts.
  std::sort(m_movedFound.begin(), m_movedFound.end(), less);
  // std::merge writes into existing elements, so the target must have its full size first.
  m_found.resize(m_movedFound.size() + m_stillFound.size());
  std::merge(m_movedFound.begin(), m_movedFound.end(), m_stillFound.begin(), m_stillFound.end(),
             m_found.begin(), less);
}

void PhysicsWorld::KeepStillContacts() {
  // The contacts are exactly the overlapping pairs of the last evaluation (a collider that
  // left since took its pairs along, one that came back counts as moved), so a pair of two
  // colliders that did not change gives the same answer without a test.
  auto moved = [this](std::uint64_t id) {
    return std::binary_search(m_movedIds.begin(), m_movedIds.end(), id);
  };
  // Walking the sorted contacts leaves m_stillFound sorted too. This must run before MergeContacts
  // replaces the list.
  for (const Contact& contact : m_contacts) {
    if (moved(contact.first) || moved(contact.second)) continue;
    m_stillFound.push_back(
        Found{contact.first, contact.second, contact.registeredA, contact.registeredB});
  }
}

void PhysicsWorld::MergeContacts() {
  // Both lists are sorted by key: one walk finds the pairs that ended, stayed and began.
  m_nextContacts.clear();
  m_exits.clear();
  m_enters.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < m_contacts.size() || j < m_found.size()) {
    // Takes the old contact when its key is lower or nothing found is left. With contacts (1,2),
    // (1,5) and found (1,5), (3,4): (1,2) exits, (1,5) stays and (3,4) enters.
    bool takeOld = j == m_found.size() ||
                   (i < m_contacts.size() && KeyLess(m_contacts[i].first, m_contacts[i].second,
                                                     m_found[j].first, m_found[j].second));
    bool same = !takeOld && i < m_contacts.size() && m_contacts[i].first == m_found[j].first &&
                m_contacts[i].second == m_found[j].second;
    if (same) {
      // Moving the old contact on keeps its told flags, which decide who hears the exit later.
      m_nextContacts.push_back(std::move(m_contacts[i]));
      ++i;
      ++j;
    } else if (takeOld) {
      m_exits.push_back(std::move(m_contacts[i]));
      ++i;
    } else {
      const Found& found = m_found[j];
      m_enters.push_back(Key{found.first, found.second});
      m_nextContacts.push_back(Contact{found.first, found.second, Ref<Collider>(found.a),
                                       Ref<Collider>(found.b), found.a, found.b});
      ++j;
    }
  }
  // Done before the deliveries, so handlers that ask AreInContact already see the new state. The
  // swap keeps both buffers for reuse.
  m_contacts.swap(m_nextContacts);
}

const PhysicsWorld::Contact* PhysicsWorld::FindContact(Key key) const {
  auto it = std::lower_bound(
      m_contacts.begin(), m_contacts.end(), key, [](const Contact& contact, const Key& wanted) {
        return KeyLess(contact.first, contact.second, wanted.first, wanted.second);
      });
  // lower_bound gives the first contact not below the key, which may be a different pair.
  if (it == m_contacts.end() || it->first != key.first || it->second != key.second) return nullptr;
  return &*it;
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(Key key) {
  return const_cast<Contact*>(std::as_const(*this).FindContact(key));
}

void PhysicsWorld::DeliverEnter(Key key) {
  // The pair is looked up again before each side: a handler of the first side may have
  // ended it (its exit then goes only to the side that heard the enter).
  Contact* contact = FindContact(key);
  if (!contact) return;
  // Own copies of the handles, because a handler may change m_contacts and leave the contact
  // pointer dangling.
  Ref<Collider> a = contact->a;
  Ref<Collider> b = contact->b;
  if (!a || !b) return;
  // Set before the call, so that if the handler itself ends the pair, this side still gets its
  // exit.
  contact->toldA = true;
  Notify(*a, *b, true);
  contact = FindContact(key);
  if (!contact || !a || !b) return;
  contact->toldB = true;
  Notify(*b, *a, true);
}

void PhysicsWorld::DeliverExit(const Contact& contact) {
  Collider* a = contact.a.Get();
  Collider* b = contact.b.Get();
  if (!a || !b) return;
  if (contact.toldA) Notify(*a, *b, false);
  // The handles are checked again, since the first side's handler may have destroyed either
  // collider.
  if (contact.toldB && contact.a && contact.b) Notify(*b, *a, false);
}

void PhysicsWorld::Notify(Collider& self, Collider& other, bool enter) {
  // A snapshot of weak handles: a handler may remove components or destroy objects.
  std::vector<ITriggerReceiver*> found;
  self.GetGameObject().GetComponents(found);
  if (found.empty()) return;
  std::vector<Ref<ITriggerReceiver>> receivers(found.begin(), found.end());
  Ref<Collider> aliveOther(&other);
  for (const Ref<ITriggerReceiver>& receiver : receivers) {
    ITriggerReceiver* target = receiver.Get();
    if (!target) continue;
    // The other collider is passed by reference, so once a handler has destroyed it the remaining
    // receivers are not called.
    if (!aliveOther) return;
    // Asked just before each call, so a behaviour disabled by an earlier handler is skipped.
    // Receivers that are not behaviours have no such switch and are called.
    if (auto* behaviour = dynamic_cast<Behaviour*>(target); behaviour && !behaviour->IsEnabled())
      continue;
    if (enter)
      target->OnTriggerEnter(other);
    else
      target->OnTriggerExit(other);
  }
}

}  // namespace engine
