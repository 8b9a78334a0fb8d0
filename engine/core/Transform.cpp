/*
 * Turns local position, rotation and scale into world values along the parent chain, and back.
 * Setters store only local values and mark the subtree stale; getters then refresh from the root
 * downwards, with one stale bit per value. Changing the parent detaches, relinks, rebuilds the
 * local values from the old world ones if asked, and last tells the GameObject, whose scene and
 * active state may follow.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_hierarchyChanges{1};
}  // namespace

std::uint64_t Transform::HierarchyChanges() {
  return g_hierarchyChanges.load(std::memory_order_relaxed);
}

// Each cached value is computed exactly as it would be without the cache, so results do not
// depend on when they were asked for. A parent's value is brought up to date before its
// child's, which keeps stale values below stale values (see MarkWorldDirty).
glm::vec3 Transform::GetPosition() const {
  if (!m_parent) {
    // A root has nothing to cache but must still clear the bit: left at kAll, it would make the
    // next MarkWorldDirty return at once, and children would keep outdated values.
    m_staleWorld &= static_cast<std::uint8_t>(~kPosition);
    return m_localPosition;
  }
  if (m_staleWorld & kPosition) {
    // Called only to clear the parent's stale bit, since TransformPoint works from local values
    // and leaves the cache alone.
    m_parent->GetPosition();
    m_worldPosition = m_parent->TransformPoint(m_localPosition);
    m_staleWorld &= static_cast<std::uint8_t>(~kPosition);
  }
  return m_worldPosition;
}

glm::quat Transform::GetRotation() const {
  if (!m_parent) {
    m_staleWorld &= static_cast<std::uint8_t>(~kRotation);
    return m_localRotation;
  }
  if (m_staleWorld & kRotation) {
    m_worldRotation = m_parent->GetRotation() * m_localRotation;
    m_staleWorld &= static_cast<std::uint8_t>(~kRotation);
  }
  return m_worldRotation;
}

glm::vec3 Transform::GetLossyScale() const {
  if (!m_parent) {
    m_staleWorld &= static_cast<std::uint8_t>(~kScale);
    return m_localScale;
  }
  if (m_staleWorld & kScale) {
    // Multiplied axis by axis, so skew from a rotated child under an uneven scale is not
    // represented.
    m_worldScale = m_parent->GetLossyScale() * m_localScale;
    m_staleWorld &= static_cast<std::uint8_t>(~kScale);
  }
  return m_worldScale;
}

void Transform::MarkWorldDirty() {
  // A transform nobody has read since its last change stays quiet: no version step and no listener
  // call until a read clears a bit.
  if (m_staleWorld == kAll) return;
  m_staleWorld = kAll;
  ++m_worldVersion;
  // The link is read after the callback, so a listener must not remove itself inside it; that
  // clears the link and ends the walk early.
  for (TransformListener* listener = m_listeners; listener; listener = listener->m_nextListener)
    listener->OnWorldChanged(*this);
  for (Transform* child : m_children) child->MarkWorldDirty();
}

void Transform::AddListener(TransformListener& listener) {
  listener.m_nextListener = m_listeners;
  m_listeners = &listener;
}

void Transform::RemoveListener(TransformListener& listener) {
  for (TransformListener** link = &m_listeners; *link; link = &(*link)->m_nextListener) {
    if (*link == &listener) {
      *link = listener.m_nextListener;
      listener.m_nextListener = nullptr;
      return;
    }
  }
}

void Transform::SetPosition(const glm::vec3& position) {
  SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const glm::quat& rotation) {
  SetLocalRotation(m_parent ? glm::inverse(m_parent->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& localPoint) const {
  glm::vec3 inParent = m_localPosition + m_localRotation * (m_localScale * localPoint);
  return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const {
  glm::vec3 inParent = m_parent ? m_parent->InverseTransformPoint(worldPoint) : worldPoint;
  glm::vec3 unrotated = glm::inverse(m_localRotation) * (inParent - m_localPosition);
  // An axis scaled to zero has lost its coordinate, so 0 is returned instead of infinity or NaN.
  auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return {safeDivide(unrotated.x, m_localScale.x), safeDivide(unrotated.y, m_localScale.y),
          safeDivide(unrotated.z, m_localScale.z)};
}

glm::vec3 Transform::TransformDirection(const glm::vec3& localDirection) const {
  return GetRotation() * localDirection;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& worldDirection) const {
  return glm::inverse(GetRotation()) * worldDirection;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read before detaching, because without a parent the getters return the local values.
  glm::vec3 position = GetPosition();
  glm::quat rotation = GetRotation();
  glm::vec3 scale = GetLossyScale();
  DetachFromParent();
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  g_hierarchyChanges.fetch_add(1, std::memory_order_relaxed);
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    glm::vec3 parentScale = parent ? parent->GetLossyScale() : glm::vec3(1.0f);
    // World scale 6 under parent scale 2 gives local 3; under parent scale 0 it stays 6.
    auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : v; };
    m_localScale = {safeDivide(scale.x, parentScale.x), safeDivide(scale.y, parentScale.y),
                    safeDivide(scale.z, parentScale.z)};
  }
  // Covers the direct write to m_localScale and the case where no local value was set.
  MarkWorldDirty();
  // Comes last because it may run Awake or OnEnable, which then find the new place complete.
  GetGameObject().OnParentChanged();
}

void Transform::DetachFromParent() {
  if (!m_parent) return;
  g_hierarchyChanges.fetch_add(1, std::memory_order_relaxed);
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  m_parent = nullptr;
  MarkWorldDirty();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // An empty path gives this transform itself. Of equal names the first child is taken without
  // going back, so "A/B" fails if the first A has no B.
  while (!path.empty() && current) {
    auto slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->m_children) {
      if (child->GetGameObject().GetName() == name) {
        next = child;
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::GetRoot() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return *t;
}

std::size_t Transform::GetSiblingIndex() const {
  if (!m_parent) return 0;
  const auto& siblings = m_parent->m_children;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) -
                                  siblings.begin());
}

}  // namespace engine
