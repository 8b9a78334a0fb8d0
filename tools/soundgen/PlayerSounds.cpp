#include "PlayerSounds.h"

#include <string>

namespace soundgen {

namespace {

// One step of a shoe on the platform's stone: the heel's dull thump and grit, then the
// sole rolling off onto the toe a little later and softer, with a short scuff.
Buffer Footstep(double brightness, double toeDelay, std::uint32_t seed) {
  constexpr double kLength = 0.32;
  Buffer step = Silence(kLength);

  Buffer heel = LowNoise(0.09, brightness, seed);
  Mix(heel, Harmonics(0.09, 95.0, {1.0f, 0.4f}), 0.8f);
  Decay(heel, 0.018);
  Envelope(heel, 0.001, 0.01);
  Mix(step, heel);

  Buffer toe = LowNoise(0.07, brightness * 1.4, seed + 1);
  Mix(toe, Harmonics(0.07, 130.0, {1.0f}), 0.4f);
  Decay(toe, 0.014);
  Envelope(toe, 0.002, 0.01);
  Mix(step, toe, 0.55f, Samples(toeDelay));

  Buffer scuff = BandNoise(0.12, brightness * 2.2, 2.0, seed + 2);
  Envelope(scuff, 0.03, 0.06);
  Mix(step, scuff, 0.12f, Samples(toeDelay * 0.6));

  HighPass(step, 60.0);
  return step;
}

}  // namespace

std::vector<Clip> MakePlayerSounds() {
  std::vector<Clip> clips;
  // Four steps that differ a little, so that a walk does not tick like a clock.
  const double brightness[] = {1400.0, 1650.0, 1250.0, 1550.0};
  const double toeDelay[] = {0.085, 0.075, 0.095, 0.08};
  for (int i = 0; i < 4; ++i) {
    Buffer step = Footstep(brightness[i], toeDelay[i], 101 + 10 * static_cast<std::uint32_t>(i));
    Normalize(step, 0.7f);
    clips.push_back({"footstep_" + std::to_string(i + 1) + ".wav", std::move(step)});
  }
  return clips;
}

}  // namespace soundgen
