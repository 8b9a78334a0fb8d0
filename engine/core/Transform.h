#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/SameBits.h"

namespace engine {

class Transform;

// Hears when the world values of a transform may have changed (whenever its world version
// moves on), so that what is derived from them need only be looked at then, not every step.
// It must be removed before it or the transform goes away.
class TransformListener {
 public:
  virtual void OnWorldChanged(const Transform& transform) = 0;

 protected:
  TransformListener() = default;
  TransformListener(const TransformListener&) = delete;
  TransformListener& operator=(const TransformListener&) = delete;
  ~TransformListener() = default;

 private:
  friend class Transform;
  TransformListener* m_nextListener = nullptr;
};

// Position, rotation and scale of a GameObject relative to its parent. World values are
// computed from the parent chain when first asked after a change and kept until the object
// or one of its ancestors changes (every train part asks for them many times per frame).
// Convention: left-handed, +Y up, +Z forward, +X right.
class Transform final : public Component {
 public:
  const glm::vec3& GetLocalPosition() const { return m_localPosition; }
  const glm::quat& GetLocalRotation() const { return m_localRotation; }
  const glm::vec3& GetLocalScale() const { return m_localScale; }
  // Setting the value a transform already has (bit for bit) changes nothing in or below it,
  // so its subtree keeps its world values and versions (trains at rest set theirs each frame).
  void SetLocalPosition(const glm::vec3& position) {
    if (SameBits(position, m_localPosition)) return;
    m_localPosition = position;
    MarkWorldDirty();
  }
  void SetLocalRotation(const glm::quat& rotation) {
    if (SameBits(rotation, m_localRotation)) return;
    m_localRotation = rotation;
    MarkWorldDirty();
  }
  void SetLocalScale(const glm::vec3& scale) {
    if (SameBits(scale, m_localScale)) return;
    m_localScale = scale;
    MarkWorldDirty();
  }

  // Changes whenever the world position, rotation or scale may have changed since it was last
  // read, so that values derived from them (bounds, collision shapes) can be kept until then.
  std::uint64_t GetWorldVersion() const { return m_worldVersion; }
  // Listeners are told in the reverse order of being added; adding one twice is not allowed.
  void AddListener(TransformListener& listener);
  void RemoveListener(TransformListener& listener);

  glm::vec3 GetPosition() const;
  glm::quat GetRotation() const;
  glm::vec3 GetLossyScale() const;
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  glm::vec3 Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return GetRotation() * glm::vec3(0, 1, 0); }

  glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
  glm::vec3 TransformDirection(const glm::vec3& localDirection) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& worldDirection) const;
  void Translate(const glm::vec3& worldOffset) { SetPosition(GetPosition() + worldOffset); }

  Transform* GetParent() const { return m_parent; }
  // Counts changes of any parent, in any world: values derived from an object's ancestors
  // (the UI's combined canvas groups) are kept until it moves on.
  static std::uint64_t HierarchyChanges();
  // Keeps the world position, rotation and scale by default, like moving an object in an editor.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& GetChildren() const { return m_children; }
  std::size_t GetChildCount() const { return m_children.size(); }
  // Room for `count` children, for objects that take children during play (a wagon's seated
  // passengers) and must not allocate then.
  void ReserveChildren(std::size_t count) { m_children.reserve(count); }
  Transform* GetChild(std::size_t index) const { return m_children.at(index); }
  // Finds a descendant by a slash-separated path of names ("Cabine/Pult").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& GetRoot();
  std::size_t GetSiblingIndex() const;

 private:
  void DetachFromParent();
  // The world values of this transform and all below it are stale. Stops at a transform whose
  // values are all stale already: below a stale value every value is stale too, because a
  // value is only brought up to date after its parent's.
  void MarkWorldDirty();

  enum WorldValue : std::uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kAll = 7 };

  glm::vec3 m_localPosition{0.0f};
  glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_localScale{1.0f};
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  mutable glm::vec3 m_worldPosition{0.0f};
  mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 m_worldScale{1.0f};
  mutable std::uint8_t m_staleWorld = kAll;
  std::uint64_t m_worldVersion = 1;
  TransformListener* m_listeners = nullptr;

  friend class GameObject;
  friend class World;
};

}  // namespace engine
