#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/runner/DriveScript.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/ControlJournal.h"

namespace Kovrail {

class PlayerTrain;

// Plays a DriveScript on the player's train, one step after another: each frame it checks
// the current step's wait and, once it holds, does the step's action and moves on (a step
// whose wait holds at once acts in the same frame as the step before). Seconds are counted
// from the moment the step became current: the drive's scaled time for "seconds", which a
// pause stops, and the clock's unscaled time for "unscaledSeconds", which a pause does not.
class DriveScriptPlayer : public engine::Behaviour {
  KOVRAIL_TYPE(DriveScriptPlayer)

  DriveScript Script;
  engine::Ref<PlayerTrain> Train;

  // Steps done so far; equal to the number of steps once the script has ended.
  std::size_t StepsDone() const { return m_next; }
  bool Finished() const { return m_next >= Script.Steps.size(); }

  void Update() override;

 private:
  static bool NeedsTrain(const DriveScript::Step& step);
  // Whether a shown button of that name can be pressed; presses it when `press` is set.
  bool PressButton(const std::string& name, bool press);
  template <class T>
  bool ClickNamed(const std::string& name, bool press);
  bool WaitOver(const DriveScript::Step& step);
  void Act(const DriveScript::Step& step);
  static std::optional<ControlAction> ControlActionOf(DriveScript::ActionKind kind);

  std::size_t m_next = 0;
  double m_stepStarted = -1.0;         // scaled time; below 0 until the step is current
  double m_stepStartedUnscaled = 0.0;  // unscaled time at the same moment
};

}  // namespace Kovrail
