#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kovrail {

class TrainInfo;

// The figures panel of the train selection screen: the chosen model's name, speed,
// power, capacity and weight, and the buttons that customize or choose it.
class SelectorWindow : public engine::Behaviour {
  KOVRAIL_TYPE(SelectorWindow)

  engine::Ref<engine::Text> _trainNameText;
  engine::Ref<engine::Text> _maxSpeedText;
  engine::Ref<engine::Text> _enginesPowerText;
  engine::Ref<engine::Text> _passengersCapacityText;
  engine::Ref<engine::Text> _weightText;
  engine::Ref<engine::Button> _customizationButton;
  engine::Ref<engine::Button> _selectButton;

  void SetInfo(TrainInfo* info);
  // Shows the remembered train again (after a language change, for example).
  void UpdateInfo();
  TrainInfo* CurrentInfo() const { return _currentInfo.Get(); }

 private:
  engine::Ref<TrainInfo> _currentInfo;
};

}  // namespace Kovrail
