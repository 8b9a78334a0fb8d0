/*
 * Ties a slider to the train's controller in both directions. A drag or a key changes the slider's
 * value, whose event runs ChangePosition and sets the controller; Update then copies the
 * controller's position back to the handle without raising that event. Init takes the slider's
 * range from the controller and builds the notch marks from that range, so the range has to be set
 * first.
 */
#include "game/controls/SliderController.h"

#include <algorithm>

#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/controls/ControlInput.h"
#include "game/controls/ControllerPositionText.h"
#include "game/controls/UIControllerConfiguration.h"
#include "game/core/ITrainController.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::SliderController, "Kovrail.Interface.SliderController",
                      Kovrail::Interface::BaseController)

namespace Kovrail::Interface {

void SliderController::Reflect(engine::TypeBuilder<SliderController>& type) {
  type.Field("_ControllerType", &SliderController::_ControllerType)
      .Field("_controllerBackgroundImage", &SliderController::_controllerBackgroundImage)
      .Field("Slider", &SliderController::Slider)
      .Field("_notchArea", &SliderController::_notchArea)
      .Field("_notchTemplate", &SliderController::_notchTemplate)
      .Field("MaxNotchLabels", &SliderController::MaxNotchLabels);
}

void SliderController::Init(BaseTrain* train) {
  BaseController::Init(train);
  engine::Slider* slider = Slider.Get();
  if (!slider) return;
  if (Systems::ITrainController* controller = TrainController.Get()) {
    slider->SetMaxValue(static_cast<float>(controller->MaxForwardPosition()));
    // Braking positions are negative: 5 backward and 4 forward positions give a slider from -5 to
    // 4.
    slider->SetMinValue(static_cast<float>(-controller->MaxBackwardPosition()));
  }
  // Subscribing after the range is set keeps a value change caused by the new limits from reaching
  // the train as a command.
  _valueChanged =
      slider->OnValueChanged().Subscribe([this](float value) { ChangePosition(value); });
  // The notch texts use _multiplier as it is now; a later LoadConfig does not rename them.
  BuildNotches();
}

void SliderController::BuildNotches() {
  engine::RectTransform* area = _notchArea.Get();
  engine::GameObject* notchTemplate = _notchTemplate.Get();
  engine::Slider* slider = Slider.Get();
  if (!area || !notchTemplate || !slider) return;
  const int lowest = static_cast<int>(slider->GetMinValue());
  const int highest = static_cast<int>(slider->GetMaxValue());
  const int span = highest - lowest;
  // An empty range has no notches, and the span is a divisor below.
  if (span <= 0) return;
  // Label every n-th position, n dividing both ends, so neutral and both ends are named.
  int labelEvery = 1;
  // For -10 to 10 with at most 9 labels, steps 1 and 2 give 21 and 11 labels, 3 and 4 do not
  // divide 10, and 5 gives the labels -10, -5, 0, 5 and 10. The search stops at the span at the
  // latest.
  while (labelEvery < span && (span / labelEvery + 1 > MaxNotchLabels ||
                               highest % labelEvery != 0 || lowest % labelEvery != 0))
    ++labelEvery;
  for (int position = lowest; position <= highest; ++position) {
    engine::GameObject* notch = engine::Instantiate(*notchTemplate, &area->GetGameObject());
    notch->SetName("Notch " + ControllerPositionText(position, _multiplier));
    if (auto* rect = notch->GetComponent<engine::RectTransform>()) {
      const float along = static_cast<float>(position - lowest) / static_cast<float>(span);
      glm::vec2 anchorMin = rect->GetAnchorMin(), anchorMax = rect->GetAnchorMax();
      // Equal y anchors pin the notch to one height, while x keeps the template's anchors. In a
      // range of -5 to 5, position 0 lands at 0.5.
      anchorMin.y = anchorMax.y = along;
      rect->SetAnchorMin(anchorMin);
      rect->SetAnchorMax(anchorMax);
    }
    const bool labelled = position % labelEvery == 0;
    if (auto* label = notch->GetComponentInChildren<engine::Text>(true))
      label->SetText(labelled ? ControllerPositionText(position, _multiplier) : "");
    // The template is inactive, so its copy has to be switched on.
    notch->SetActive(true);
  }
}

void SliderController::LoadConfig(const UIControllerConfiguration& configuration) {
  if (_controllerBackgroundImage)
    _controllerBackgroundImage->SetSprite(configuration.sliderControllerImage);
  _multiplier = configuration.multiplier;
}

void SliderController::ChangePosition(float value) {
  if (!TrainController) return;
  // The cast drops the fraction toward zero: 2.7 becomes 2 and -2.7 becomes -2.
  NoteAction(ControlAction::Controller, static_cast<int>(value));
  TrainController->SetPosition(static_cast<int>(value));
}

void SliderController::Update() {
  BaseController::Update();
  if (Slider && TrainController)
    Slider->SetValueWithoutNotify(static_cast<float>(TrainController->Position()));
}

void SliderController::OnControllerKeys() {
  // A key moves the handle one position, as a drag by one notch would.
  engine::Slider* slider = Slider.Get();
  if (!slider || !TrainController) return;
  int step = 0;
  if (ControlInput::Down(ControlInput::ControllerUp)) ++step;
  if (ControlInput::Down(ControlInput::ControllerDown)) --step;
  // The step starts from the controller's own position, not the handle's, and goes through the
  // slider's event to ChangePosition. Both keys in one frame cancel out.
  if (step != 0) slider->SetValue(static_cast<float>(TrainController->Position() + step));
}

}  // namespace Kovrail::Interface
