#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

// The driving display: registers itself with the game manager when it starts, and is
// switched off while the game is paused or the player walks outside the cab.
class TrainUI : public engine::Behaviour {
  KOVRAIL_TYPE(TrainUI)

  bool IsEnabled = true;

  // Turns the driving controls on or off.
  virtual void ChangeControllerState(bool isEnabled);
  bool ControllerEnabled() const { return _controllerEnabled; }

 private:
  bool _controllerEnabled = true;
};
