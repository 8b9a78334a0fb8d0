#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Object;
class Reflected;

// Writes an object tree in the form ObjectTreeReader reads. Objects and components of the
// tree get ids from 1; a reference to anything outside the tree is written with the id
// `externalId` gives it (0 writes null).
class ObjectTreeWriter {
 public:
  // What an asset reference is written as, given the asset and its path (default: the path).
  using AssetWriter =
      std::function<std::string(const std::shared_ptr<Reflected>&, const std::string& path)>;

  static nlohmann::json Write(const GameObject& root,
                              const std::function<std::int64_t(const Object*)>& externalId = {},
                              const AssetWriter& assetWriter = {});
};

// Copies an object tree: every component with its field values, references inside the
// tree pointing to the copy, references outside it kept. The copy's Awake and OnEnable run
// before this returns. Component types must be registered. For many copies of one
// original, InstanceCopier writes it out only once.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent = nullptr);

}  // namespace engine
