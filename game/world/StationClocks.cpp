#include "game/world/StationClocks.h"

#include <ctime>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

KOVRAIL_REGISTER_TYPE(Kovrail::StationClocks, "Kovrail.StationClocks", void)

namespace Kovrail {

namespace {

// Interval shown when a clock that already ran is switched on again: the previous train
// left a little over four minutes ago.
constexpr std::chrono::seconds kWokenInterval{252};
constexpr std::int32_t kBlankAfter = 600;

}  // namespace

std::function<StationClocks::TimePoint()> StationClocks::Now = &StationClocks::DefaultNow;

// The system clock is read once, on the first call, and later calls add unscaled play time to it.
// Adjusting the system clock during play therefore does not shift the display.
StationClocks::TimePoint StationClocks::DefaultNow() {
  static const TimePoint wallAtStart = std::chrono::system_clock::now();
  const auto played = std::chrono::duration<double>(engine::Time::UnscaledElapsed());
  return wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(played);
}

void StationClocks::Reflect(engine::TypeBuilder<StationClocks>& type) {
  type.Field("m_TimeClocks", &StationClocks::m_TimeClocks)
      .Field("m_IntervalClocks", &StationClocks::m_IntervalClocks)
      .Field("stationIntervalTime", &StationClocks::stationIntervalTime);
}

// A clock switched off before it woke hears no OnDisable: its displays go dark here.
void StationClocks::Awake() { ShowDisplays(IsEnabled()); }

void StationClocks::Start() { StartIntervalTime = Now(); }

void StationClocks::OnEnable() {
  GraphicsWorking = true;
  StartIntervalTime = Now() - kWokenInterval;
  ShowDisplays(true);
}

void StationClocks::OnDisable() {
  GraphicsWorking = false;
  ShowDisplays(false);
}

void StationClocks::ShowDisplays(bool shown) {
  // A sleeping clock's digits would show a stale time; its world canvases also cost the
  // renderer a layout every frame they are in view.
  for (const engine::Ref<engine::Text>& display : {m_TimeClocks, m_IntervalClocks})
    if (const engine::Text* text = display.Get())
      if (auto* canvas = text->GetGameObject().GetComponentInParent<engine::Canvas>(true))
        canvas->SetEnabled(shown);
}

void StationClocks::Show(engine::Text& display, const std::string& text) {
  if (display.GetText() != text) display.SetText(text);
}

void StationClocks::FixedUpdate() {
  const TimePoint now = Now();
  if (stationIntervalTime <= kBlankAfter) {
    const double elapsed = std::chrono::duration<double>(now - StartIntervalTime).count();
    stationIntervalTime = engine::RoundHalfToEvenToInt(elapsed);
  }
  if (!GraphicsWorking) return;
  if (engine::Text* interval = m_IntervalClocks.Get()) {
    const std::int32_t shown = stationIntervalTime;
    Show(*interval, m_intervalText.For(shown, [shown]() -> std::string {
      return shown >= kBlankAfter ? "    " : engine::Format("{0}.{1:00}", shown / 60, shown % 60);
    }));
  }
  if (engine::Text* timeOfDay = m_TimeClocks.Get()) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    Show(*timeOfDay, m_timeOfDayText.For(seconds, [seconds] {
      std::tm local{};
      localtime_r(&seconds, &local);
      return engine::Format("{0:00}.{1:00} {2:00}", local.tm_hour, local.tm_min, local.tm_sec);
    }));
  }
}

}  // namespace Kovrail
