#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

// One clip of the catalogue: its file name under the output folder and its samples.
struct Clip {
  std::string file;
  Buffer samples;
};

// Every train sound, made afresh (the same samples on every run).
std::vector<Clip> MakeTrainSounds();

}  // namespace soundgen
