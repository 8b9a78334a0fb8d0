#pragma once

namespace engine {
class GameObject;
}

namespace Kovrail::Customization {

// A cosmetic item as a wagon places it.
class ICustomizationItem {
 public:
  virtual ~ICustomizationItem() = default;
  // Places the item under `parent` (its head-wagon variant when `isHead`); returns the
  // created object, or null when the item creates none.
  virtual engine::GameObject* SpawnItem(engine::GameObject& parent, bool isHead) = 0;
};

}  // namespace Kovrail::Customization
