/*
 * Makes live copies of a prefab's scene file. Both Instantiate overloads lead to Build, which
 * creates the objects between BeginConstruction and EndConstruction and places the first root.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(engine::Prefab, "Engine.Prefab", engine::Asset)

namespace engine {

void Prefab::Reflect(TypeBuilder<Prefab>&) {}

Prefab::Prefab() = default;
Prefab::Prefab(std::shared_ptr<const SceneFile> file) : m_file(std::move(file)) {}
Prefab::~Prefab() = default;

GameObject* Prefab::Instantiate(World& world, GameObject* parent) const {
  return Build(world, parent, nullptr, nullptr);
}

GameObject* Prefab::Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) const {
  return Build(world, parent, &position, &rotation);
}

// Position and rotation come as a pair, both set or both null: only `position` is tested before
// both are read.
GameObject* Prefab::Build(World& world, GameObject* parent, const glm::vec3* position,
                          const glm::quat* rotation) const {
  if (!m_file || !m_file->IsUsable()) {
    Log::Error("Prefab " + GetPath() + " has no objects to copy");
    return nullptr;
  }
  Scene& scene = parent && parent->GetScene() ? *parent->GetScene() : world.GetActiveScene();
  world.BeginConstruction();
  std::vector<GameObject*> roots = m_file->Build(world, scene, &world.GetService<AssetDatabase>());
  GameObject* root = roots.empty() ? nullptr : roots.front();
  if (root) {
    // Parent first, then the given pose, and both before EndConstruction, so the copy is in place
    // before construction ends. Further roots stay without a parent, but are still handed to
    // EndConstruction.
    Transform& transform = root->GetTransform();
    if (parent) transform.SetParent(&parent->GetTransform(), false);
    if (position) transform.SetPositionAndRotation(*position, *rotation);
  }
  world.EndConstruction(roots);
  return root;
}

}  // namespace engine
