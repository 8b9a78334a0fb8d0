#include "game/controls/SliderController.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/controls/ControlInput.h"
#include "game/controls/UIControllerConfiguration.h"
#include "game/core/ITrainController.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::SliderController, "Kovrail.Interface.SliderController",
                      Kovrail::Interface::BaseController)

namespace Kovrail::Interface {

void SliderController::Reflect(engine::TypeBuilder<SliderController>& type) {
  type.Field("_ControllerType", &SliderController::_ControllerType)
      .Field("_controllerBackgroundImage", &SliderController::_controllerBackgroundImage)
      .Field("Slider", &SliderController::Slider);
}

void SliderController::Init(BaseTrain* train) {
  BaseController::Init(train);
  engine::Slider* slider = Slider.Get();
  if (!slider) return;
  if (Systems::ITrainController* controller = TrainController.Get()) {
    slider->SetMaxValue(static_cast<float>(controller->MaxForwardPosition()));
    slider->SetMinValue(static_cast<float>(-controller->MaxBackwardPosition()));
  }
  _valueChanged =
      slider->OnValueChanged().Subscribe([this](float value) { ChangePosition(value); });
}

void SliderController::LoadConfig(const UIControllerConfiguration& configuration) {
  if (_controllerBackgroundImage)
    _controllerBackgroundImage->SetSprite(configuration.sliderControllerImage);
}

void SliderController::ChangePosition(float value) {
  if (!TrainController) return;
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
  if (step != 0) slider->SetValue(static_cast<float>(TrainController->Position() + step));
}

}  // namespace Kovrail::Interface
