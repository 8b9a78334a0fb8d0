#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "game/controls/BaseController.h"
#include "game/controls/IControllerGUI.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace Kovrail {
class ControllerButton;
}

namespace Kovrail::Interface {

// The layout with two step buttons for the controller; a panel briefly shows each new
// position ("X2", "0", "T1").
class ButtonsController : public BaseController, public IControllerGUI {
  KOVRAIL_TYPE(ButtonsController)

  // The identifier of the position panel's fade, so a new step restarts it.
  static constexpr int PositionPanelTweenId = 123;

  engine::Ref<ControllerButton> BrakeButton;
  engine::Ref<ControllerButton> GasButton;
  engine::Ref<engine::CanvasGroup> CurrentPositionCanvas;
  engine::Ref<engine::Text> CurrentPositionText;  // found in the panel's children at Init
  float AlphaChangeDuration = 0.2f;               // seconds of each fade of the panel
  float StayDuration = 2.0f;                      // seconds the panel stays fully shown
  std::int32_t multiplier = 1;

  Interface::ControllerType ControllerType() const override {
    return Interface::ControllerType::Buttons;
  }

  void Init(BaseTrain* train) override;
  void LoadConfig(const UIControllerConfiguration& configuration) override;
  void ChangePosition(bool forward);
  void ShowPositionText();

 protected:
  void OnControllerKeys() override;

 private:
  engine::Subscription _brakeClick;
  engine::Subscription _gasClick;
};

}  // namespace Kovrail::Interface
