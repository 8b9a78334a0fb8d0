/*
 * Keeps an object's components in one owned list and answers typed lookups over that list, the
 * children and the parents. Matching is by dynamic_cast, so asking for a base class also finds
 * derived components, in list order. The child and parent searches move through Transform links
 * and reuse the single-object lookups at each stop. Returned pointers are borrowed; the list keeps
 * ownership.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

// A scene object: name, tag, layer, active flag, a Transform and a list of components.
// Created through the world (GameObject::Create) and owned by it.
class GameObject final : public Object {
 public:
  // Creates an active object in the current world's active scene (or the given scene).
  static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
  ~GameObject() override;

  Transform& GetTransform() const { return *m_transform; }
  World& GetWorld() const { return *m_world; }
  Scene* GetScene() const { return m_scene; }

  const std::string& GetTag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  int GetLayer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  bool IsActiveSelf() const { return m_activeSelf; }
  // Reads a stored flag instead of walking up the parents, so the searches below can test it at
  // each object cheaply.
  bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  // Adds a component. On an active object its Awake and OnEnable run before this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // The component is fully constructed before the overload attaches it, so its constructor must
    // not call GetGameObject or GetTransform: the owner pointer is still null there.
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& component : m_components)
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    // Appends without clearing out, which lets GetComponentsInChildren gather a whole tree into
    // one vector.
    for (const auto& component : m_components)
      if (auto* found = dynamic_cast<T*>(component.get())) out.push_back(found);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search of its entire branch, not just of itself.
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* found = GetComponent<T>()) return found;
    for (Transform* child : m_transform->GetChildren())
      if (auto* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
        return found;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    GetComponents(out);
    for (Transform* child : m_transform->GetChildren())
      child->GetGameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object first, then up the parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    // Unlike the child searches, an inactive object is passed over and the climb goes on: from an
    // inactive child under an active parent, the parent is still searched.
    for (Transform* t = m_transform; t; t = t->GetParent()) {
      const GameObject& object = t->GetGameObject();
      if (!includeInactive && !object.m_activeInHierarchy) continue;
      if (auto* found = object.GetComponent<T>()) return found;
    }
    return nullptr;
  }

  // Adding a component can reallocate this vector, so don't add to the object while iterating over
  // it.
  const std::vector<std::unique_ptr<Component>>& GetComponentList() const { return m_components; }

 private:
  GameObject(World& world, Scene* scene, std::string name);
  void OnParentChanged();
  void RemoveComponent(Component& component);

  World* m_world;
  Scene* m_scene;
  Transform* m_transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  // The object's own switch; the lookups test the hierarchy flag below instead.
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;

  friend class World;
  friend class Transform;
};

// Defined here because Component.h only forward-declares GameObject; code that calls
// Component::GetComponent needs this header.
template <class T>
T* Component::GetComponent() const {
  return m_gameObject->GetComponent<T>();
}

}  // namespace engine
