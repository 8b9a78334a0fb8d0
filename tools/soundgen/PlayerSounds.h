#pragma once

#include <vector>

#include "TrainSounds.h"

namespace soundgen {

// The walking driver's sounds (footsteps on the platform), made afresh each run.
std::vector<Clip> MakePlayerSounds();

}  // namespace soundgen
