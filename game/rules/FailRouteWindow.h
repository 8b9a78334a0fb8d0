#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kovrail::UI {

// The window of a failed drive: lists every penalty of the drive with its localized text.
class FailRouteWindow : public engine::Behaviour {
  KOVRAIL_TYPE(FailRouteWindow)

  engine::Ref<engine::GameObject> MistakePrefab;   // the row template, carrying a MistakeUI
  engine::Ref<engine::Transform> MistakesContent;  // the rows' parent

  // Fills the list each time the window is shown.
  void OnEnable() override;

 private:
  // Rows of the previous showing, removed so that showing again lists each penalty once.
  std::vector<engine::Ref<engine::GameObject>> _rows;
};

}  // namespace Kovrail::UI
