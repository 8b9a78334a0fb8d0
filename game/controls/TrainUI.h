#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "game/core/CachedText.h"
#include "game/core/GameTypes.h"

namespace engine {
class Graphic;
class Text;
}  // namespace engine

namespace Kovrail {
class ActiveDrive;
class BaseTrain;
namespace Systems {
class ITrainARS;
}
namespace UI {
class BlinkingGraphic;
class Messager;
}  // namespace UI
}  // namespace Kovrail

// The drive's heads-up display: speed, passengers, penalties and the speed-code lamps, and
// the controls layout chosen in the settings, rebuilt at once when the choice changes. The
// game manager switches the layout off while the game is paused or the player walks
// outside the cab.
class TrainUI : public engine::Behaviour {
  KOVRAIL_TYPE(TrainUI)

  // One speed-code lamp: lit while the train's code carries every bit of Code.
  struct ALSGraphic : engine::Reflected {
    KOVRAIL_TYPE(ALSGraphic)
    Kovrail::Signalling::ALSCode Code = Kovrail::Signalling::ALSCode::None;
    engine::Ref<engine::Graphic> Object;
    engine::Color ActiveColor{1.0f};
  };

  engine::Ref<engine::GameObject> Controller;  // the layout built
  // One template per layout, each with a BaseController that is an IControllerGUI.
  std::vector<engine::Ref<engine::GameObject>> Controllers;
  engine::Ref<engine::Text> RealSpeedText;
  engine::Ref<engine::Text> PassengersCountText;
  engine::Ref<engine::Text> PenaltiesText;
  engine::Ref<Kovrail::UI::BlinkingGraphic> PenaltyTextBlinker;
  std::vector<ALSGraphic> ALSSignals;
  engine::Color ALSDisabledColor{0.25f, 0.25f, 0.25f, 1.0f};
  engine::Color ARSOverspeedingColor{1.0f, 0.2f, 0.2f, 1.0f};
  engine::Color ARSNormalColor{1.0f};  // taken from RealSpeedText at start
  engine::Ref<Kovrail::UI::Messager> _Messager;
  engine::Ref<Kovrail::BaseTrain> Train;
  // Whether the layout may be shown at all (false while the player walks).
  bool IsEnabled = true;

  void CreateController();
  void ChangeController();
  // Shows the layout only while both this and IsEnabled allow it.
  virtual void ChangeControllerState(bool isEnabled);
  bool ControllerEnabled() const { return _controllerEnabled; }
  void AddPenalty(std::int32_t newCount);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateDisplay();
  void HandleCabKey();
  void HandleShowControlsKey();
  // The pointer is captured for looking by its key and given back by the key again, by Pause,
  // while the game is paused and when the drive ends, so windows can always be clicked.
  void HandlePointerCapture();
  // Fades the layout out (and lets the pointer through) when the player hid the on-screen
  // controls; the layout stays active, so its keys and the gamepad still drive it.
  void ApplyOnScreenVisibility();

  bool _controllerEnabled = true;
  engine::Ref<Kovrail::Systems::ITrainARS> _ars;
  Kovrail::ActiveDrive* _drive = nullptr;  // looked up in Start
  engine::Subscription _penaltyAdded;
  engine::Subscription _settingsChanged;
  Kovrail::WholeNumberText _speedText;
  Kovrail::CachedText<std::int32_t> _passengersText;
};
