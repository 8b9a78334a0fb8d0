#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Position, rotation and scale of a GameObject relative to its parent. World values are
// computed from the parent chain on demand (hierarchies in this game are shallow).
// Convention: left-handed, +Y up, +Z forward, +X right.
class Transform final : public Component {
 public:
  const glm::vec3& GetLocalPosition() const { return m_localPosition; }
  const glm::quat& GetLocalRotation() const { return m_localRotation; }
  const glm::vec3& GetLocalScale() const { return m_localScale; }
  void SetLocalPosition(const glm::vec3& position) { m_localPosition = position; }
  void SetLocalRotation(const glm::quat& rotation) { m_localRotation = rotation; }
  void SetLocalScale(const glm::vec3& scale) { m_localScale = scale; }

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
  // Keeps the world position, rotation and scale by default, like moving an object in an editor.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& GetChildren() const { return m_children; }
  std::size_t GetChildCount() const { return m_children.size(); }
  Transform* GetChild(std::size_t index) const { return m_children.at(index); }
  // Finds a descendant by a slash-separated path of names ("Cabine/Pult").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& GetRoot();
  std::size_t GetSiblingIndex() const;

 private:
  void DetachFromParent();

  glm::vec3 m_localPosition{0.0f};
  glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_localScale{1.0f};
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;

  friend class GameObject;
  friend class World;
};

}  // namespace engine
