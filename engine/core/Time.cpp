/*
 * Static accessors for game code that forward each call to the clock of whichever world is current
 * at that moment, so a world must exist before the first call.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

namespace {
const TimeState& State() { return World::Current().GetTime(); }
}  // namespace

float Time::DeltaTime() {
  const TimeState& t = State();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // The floor of 0.0001 s keeps the step above zero: BeginFixedStep adds it to fixedTime until
  // that catches up with time, which a zero step could never do.
  World::Current().MutableTime().fixedDeltaTime = std::max(seconds, 0.0001f);
}
double Time::Elapsed() {
  const TimeState& t = State();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::UnscaledElapsed() { return State().unscaledTime; }
double Time::FixedElapsed() { return State().fixedTime; }
float Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
  World::Current().MutableTime().timeScale = std::max(scale, 0.0f);
}
std::uint64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedStep() { return State().inFixedStep; }

}  // namespace engine
