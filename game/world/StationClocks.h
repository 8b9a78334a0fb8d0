#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/CachedText.h"

namespace Kovrail {

// A platform clock: the time of day and the interval since the previous train. The interval
// shows "minutes.seconds" and blanks out after ten minutes. Switched with its station.
class StationClocks : public engine::Behaviour {
  KOVRAIL_TYPE(StationClocks)
  using TimePoint = std::chrono::system_clock::time_point;

  engine::Ref<engine::Text> m_TimeClocks;      // optional
  engine::Ref<engine::Text> m_IntervalClocks;  // optional
  std::int32_t stationIntervalTime = 600;      // seconds shown
  TimePoint StartIntervalTime{};
  bool GraphicsWorking = true;

  void ResetClocks() { stationIntervalTime = 0; }

  // The clocks' present: the wall clock when play began plus the unscaled play time, so a
  // headless run counts intervals by its own fixed clock. Replaceable (tests).
  static std::function<TimePoint()> Now;
  static TimePoint DefaultNow();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void ShowDisplays(bool shown);
  // Sets a display's text only when it differs, so an unchanged clock costs no new layout.
  static void Show(engine::Text& display, const std::string& text);

  CachedText<std::int32_t> m_intervalText;
  CachedText<std::time_t> m_timeOfDayText;
};

}  // namespace Kovrail
