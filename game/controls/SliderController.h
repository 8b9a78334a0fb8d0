#pragma once

#include "engine/core/Ref.h"
#include "game/controls/BaseController.h"
#include "game/controls/IControllerGUI.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace Kovrail::Interface {

// The layouts with a slider for the controller's handle, on the left or the right.
class SliderController : public BaseController, public IControllerGUI {
  KOVRAIL_TYPE(SliderController)

  Interface::ControllerType _ControllerType = Interface::ControllerType::SliderLeft;
  engine::Ref<engine::Image> _controllerBackgroundImage;  // optional
  engine::Ref<engine::Slider> Slider;

  Interface::ControllerType ControllerType() const override { return _ControllerType; }

  void Init(BaseTrain* train) override;
  void LoadConfig(const UIControllerConfiguration& configuration) override;
  void ChangePosition(float value);

  // The handle always shows the controller's real position.
  void Update() override;

 protected:
  void OnControllerKeys() override;

 private:
  engine::Subscription _valueChanged;
};

}  // namespace Kovrail::Interface
