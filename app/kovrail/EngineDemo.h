#pragma once

#include <cstdint>

namespace kovrail_app {

// A short headless run of the engine itself (objects, physics steps, routines, tweens),
// shown until a drive can be started: a shuttle runs back and forth between two stops.
int RunEngineDemo(double simulatedSeconds, std::uint32_t seed, float framesPerSecond);

}  // namespace kovrail_app
