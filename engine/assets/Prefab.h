#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/Asset.h"

namespace engine {

class GameObject;
class SceneFile;
class World;

// An object template read from a prefab file (the scene form, one root object), for
// fields that name a template to copy: AssetRef<Prefab> "prefabs/Player.json".
class Prefab : public Asset {
  KOVRAIL_TYPE(Prefab)
  Prefab();
  explicit Prefab(std::shared_ptr<const SceneFile> file);
  ~Prefab() override;

  const SceneFile* File() const { return m_file.get(); }

  // Builds a copy in the parent's scene (or the active one); its Awake and OnEnable run
  // before this returns. Returns the copy's root, or nullptr when the template is empty.
  GameObject* Instantiate(World& world, GameObject* parent = nullptr) const;
  GameObject* Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr) const;

 private:
  GameObject* Build(World& world, GameObject* parent, const glm::vec3* position,
                    const glm::quat* rotation) const;

  std::shared_ptr<const SceneFile> m_file;
};

}  // namespace engine
