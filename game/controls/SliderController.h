#pragma once

#include "engine/core/Ref.h"
#include "game/controls/BaseController.h"
#include "game/controls/IControllerGUI.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace Kovrail::Interface {

// The layouts with a slider for the controller's handle, on the left or the right.
class SliderController : public BaseController, public IControllerGUI {
  KOVRAIL_TYPE(SliderController)

  Interface::ControllerType _ControllerType = Interface::ControllerType::SliderLeft;
  engine::Ref<engine::Image> _controllerBackgroundImage;  // optional
  engine::Ref<engine::Slider> Slider;
  // Optional notch marks: one copy of the (inactive) template per controller position, laid
  // along the area the handle's centre travels; its text names the position.
  engine::Ref<engine::RectTransform> _notchArea;
  engine::Ref<engine::GameObject> _notchTemplate;
  int MaxNotchLabels = 9;  // more positions than this label only every n-th one

  Interface::ControllerType ControllerType() const override { return _ControllerType; }

  void Init(BaseTrain* train) override;
  void LoadConfig(const UIControllerConfiguration& configuration) override;
  void ChangePosition(float value);

  // The handle always shows the controller's real position.
  void Update() override;

 protected:
  void OnControllerKeys() override;

 private:
  void BuildNotches();

  engine::Subscription _valueChanged;
  int _multiplier = 1;  // from the train model's configuration
};

}  // namespace Kovrail::Interface
