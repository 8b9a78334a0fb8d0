#pragma once

namespace engine {
class GameObject;
}

namespace Kovrail {

// The brightness control of a wagon's lit materials.
class ITrainLighting {
 public:
  virtual ~ITrainLighting() = default;
  // Registers the lit material slots of `object` and its children (inactive ones included).
  virtual void AddObjectToLighting(engine::GameObject& object) = 0;
};

}  // namespace Kovrail
