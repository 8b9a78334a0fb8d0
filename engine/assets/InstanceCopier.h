#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Object;
class Reflected;

// Makes copies of one object tree, as engine::Instantiate does, but writes the original out
// once for all of them: pools fill with a thousand copies of one sample. The copier answers
// for the original as it was when the copier was made; make a new one after changing it.
// A reference from the tree to an outside object that has since been destroyed makes the
// copier write the original again, so copies never point at a destroyed object.
class InstanceCopier {
 public:
  explicit InstanceCopier(const GameObject& original);
  ~InstanceCopier();
  InstanceCopier(const InstanceCopier&) = delete;
  InstanceCopier& operator=(const InstanceCopier&) = delete;

  // A copy placed at position and rotation (in world space) under parent (none: a root of the
  // active scene); its Awake and OnEnable run before this returns. Null once the original is
  // destroyed.
  GameObject* Instantiate(const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);

 private:
  void WriteOriginal(const GameObject& original);

  Ref<GameObject> m_original;
  std::unique_ptr<nlohmann::json> m_document;
  // Outside objects by the negative ids the document gives them.
  std::vector<std::pair<std::int64_t, Ref<Object>>> m_external;
  // Assets travel by pointer, so assets made in code (without a file) survive the copy.
  std::vector<std::shared_ptr<Reflected>> m_assets;
};

}  // namespace engine
