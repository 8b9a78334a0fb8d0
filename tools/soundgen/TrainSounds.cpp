#include "TrainSounds.h"

#include <cmath>
#include <functional>

namespace soundgen {

namespace {

// Seconds of the loop seams; each looping clip is made this much longer and folded.
constexpr double kSeam = 0.08;

// A tone whose frequency follows `frequency(t)` (Hz), with these harmonic amplitudes.
Buffer Sweep(double seconds, const std::function<double(double)>& frequency,
             const std::vector<float>& amplitudes) {
  Buffer out = Silence(seconds);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    phase += 2.0 * kPi * frequency(t) / kSampleRate;
    double value = 0.0;
    for (std::size_t h = 0; h < amplitudes.size(); ++h)
      value += amplitudes[h] * std::sin(phase * static_cast<double>(h + 1));
    out[i] = static_cast<float>(value);
  }
  return out;
}

// A short knock: low-passed noise and a low thump, decaying fast.
Buffer Knock(double seconds, double brightness, double thump, std::uint32_t seed) {
  Buffer hit = LowNoise(seconds, brightness, seed);
  Mix(hit, Harmonics(seconds, thump, {1.0f, 0.3f}), 0.6f);
  Decay(hit, seconds / 5.0);
  Envelope(hit, 0.002, 0.01);
  return hit;
}

Clip Loop(std::string file, Buffer samples, float peak) {
  MakeLoop(samples, kSeam);
  Normalize(samples, peak);
  return {std::move(file), std::move(samples)};
}

Clip Once(std::string file, Buffer samples, float peak) {
  Normalize(samples, peak);
  return {std::move(file), std::move(samples)};
}

// Traction motor band: a gear whine over the motor's own hum, with a little roughness. The
// bands rise in pitch so that the bank's pitch curves stay near 1.
Buffer Motor(double fundamental, double whine, std::uint32_t seed) {
  const double length = 1.0 + kSeam;
  Buffer out = Harmonics(length, fundamental, {1.0f, 0.5f, 0.35f, 0.2f});
  Mix(out,
      Sweep(length, [whine](double t) { return whine * (1.0 + 0.004 * std::sin(2 * kPi * 3 * t)); },
            {1.0f, 0.25f}),
      0.45f);
  Mix(out, BandNoise(length, fundamental * 2.0, 4.0, seed), 1.5f);
  Tremolo(out, 9.0, 0.15f);
  return out;
}

// An inverter-fed motor: a clean, high whine with a second, detuned line.
Buffer Inverter(double whine, std::uint32_t seed) {
  const double length = 1.0 + kSeam;
  Buffer out = Harmonics(length, whine, {1.0f, 0.15f});
  Mix(out, Harmonics(length, whine * 1.5, {0.5f}), 0.6f);
  Mix(out, Harmonics(length, whine / 4.0, {1.0f, 0.4f}), 0.5f);
  Mix(out, BandNoise(length, whine, 8.0, seed), 1.0f);
  return out;
}

// Rolling: the rumble of wheels on rail with two rail-joint knocks per loop (one bogie).
Buffer Rolling(double rumble, double hiss, std::uint32_t seed) {
  const double length = 1.2 + kSeam;
  Buffer out = LowNoise(length, rumble, seed);
  Mix(out, BandNoise(length, hiss, 1.2, seed + 1), 0.6f);
  Mix(out, Knock(0.12, 900.0, 70.0, seed + 2), 1.2f, Samples(0.30));
  Mix(out, Knock(0.12, 900.0, 70.0, seed + 3), 1.0f, Samples(0.45));
  return out;
}

// Wheel flange squeal: a high, wavering tone.
Buffer Squeal(double frequency, double wobble, std::uint32_t seed) {
  const double length = 1.5 + kSeam;
  Buffer out = Sweep(
      length, [=](double t) { return frequency * (1.0 + 0.012 * std::sin(2 * kPi * wobble * t)); },
      {1.0f, 0.2f, 0.08f});
  Tremolo(out, wobble * 2.0, 0.5f);
  Mix(out, BandNoise(length, frequency, 6.0, seed), 0.8f);
  return out;
}

Buffer Compressor(std::uint32_t seed) {
  const double length = 1.0 + kSeam;
  Buffer out = Harmonics(length, 95.0, {1.0f, 0.6f, 0.4f, 0.2f});
  Tremolo(out, 12.0, 0.7f);
  Mix(out, LowNoise(length, 600.0, seed), 1.5f);
  Buffer clatter = BandNoise(length, 2500.0, 3.0, seed + 1);
  Tremolo(clatter, 24.0, 0.9f);
  Mix(out, clatter, 0.4f);
  return out;
}

Buffer Hiss(double seconds, double centre, std::uint32_t seed) {
  Buffer out = BandNoise(seconds, centre, 0.8, seed);
  Mix(out, LowNoise(seconds, 5000.0, seed + 1), 0.3f);
  return out;
}

Buffer Beeper() {
  // 0.25 s of a 1 kHz square-ish beep, then 0.25 s of silence: one loop.
  Buffer out = Harmonics(0.5, 1000.0, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f});
  for (std::size_t i = static_cast<std::size_t>(Samples(0.25)); i < out.size(); ++i) out[i] = 0;
  Buffer beep(out.begin(), out.begin() + Samples(0.25));
  Envelope(beep, 0.005, 0.005);
  std::copy(beep.begin(), beep.end(), out.begin());
  return out;
}

// Two bogies of the head wagon clatter over the switch's joints and frog.
Buffer Switch(std::uint32_t seed) {
  Buffer out = Silence(1.6);
  const double hits[] = {0.0, 0.11, 0.42, 0.95, 1.06, 1.37};
  std::uint32_t n = seed;
  for (double at : hits) Mix(out, Knock(0.2, 1400.0, 55.0, ++n), 1.0f, Samples(at));
  return out;
}

// A two-tone air horn.
Buffer Horn() {
  const double length = 1.0 + kSeam;
  const std::vector<float> reed = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f};
  Buffer out = Harmonics(length, 311.0, reed);
  Mix(out, Harmonics(length, 370.0, reed), 0.9f);
  LowPass(out, 3000.0);
  return out;
}

// A door engine: its hiss over the whole movement, the leaves' slide, and for a closing the
// thump of the leaves meeting. 3.3 s: the 81-717's leaves take the clip's length less 0.3 s.
Buffer Door(bool closing, std::uint32_t seed) {
  Buffer out = Hiss(3.3, 2200.0, seed);
  Envelope(out, 0.05, 0.8);
  Buffer slide = LowNoise(2.6, 180.0, seed + 1);
  Envelope(slide, 0.3, 0.6);
  Mix(out, slide, 3.0f, Samples(0.2));
  if (closing) Mix(out, Knock(0.25, 700.0, 60.0, seed + 2), 2.5f, Samples(2.95));
  return out;
}

Buffer Click(double brightness, std::uint32_t seed) {
  Buffer out = Knock(0.09, brightness, 180.0, seed);
  Mix(out, BandNoise(0.09, brightness * 2.0, 5.0, seed + 1), 0.5f);
  Decay(out, 0.015);
  return out;
}

// A two-note bell: inharmonic partials, each decaying on its own.
Buffer Chime() {
  Buffer out = Silence(1.6);
  const double notes[] = {784.0, 659.0};
  for (int n = 0; n < 2; ++n) {
    Buffer note = Silence(1.2);
    const double partials[][2] = {{1.0, 1.0}, {2.76, 0.4}, {5.4, 0.2}, {0.5, 0.3}};
    for (const auto& [ratio, gain] : partials) {
      Buffer partial = Harmonics(1.2, notes[n] * ratio, {static_cast<float>(gain)});
      Decay(partial, 0.45 / ratio);
      Mix(note, partial);
    }
    Envelope(note, 0.003, 0.05);
    Mix(out, note, 1.0f, Samples(0.4 * n));
  }
  return out;
}

}  // namespace

// The peaks stage the mix: heard together from the cab, full traction and rolling sit near
// -18 dBFS, the horn about as loud, the doors and the announcer a few dB under (the
// announcer's recordings are not made here), the compressor some 15 dB under the traction,
// and all of them at once still well below full scale.
std::vector<Clip> MakeTrainSounds() {
  std::vector<Clip> clips;
  // 81-717: three motor bands, coasting, rolling.
  clips.push_back(Loop("81-717/engine_1.wav", Motor(60.0, 420.0, 11), 0.32f));
  clips.push_back(Loop("81-717/engine_2.wav", Motor(95.0, 700.0, 12), 0.32f));
  clips.push_back(Loop("81-717/engine_3.wav", Motor(140.0, 1050.0, 13), 0.32f));
  clips.push_back(Loop("81-717/engine_off.wav", Motor(50.0, 300.0, 14), 0.2f));
  // M110: inverter motor bands.
  clips.push_back(Loop("M110/engine_1.wav", Inverter(520.0, 21), 0.3f));
  clips.push_back(Loop("M110/engine_2.wav", Inverter(880.0, 22), 0.3f));
  clips.push_back(Loop("M110/engine_3.wav", Inverter(1320.0, 23), 0.3f));
  clips.push_back(Loop("M110/engine_off.wav", Inverter(260.0, 24), 0.17f));
  // Shared by both models.
  clips.push_back(Loop("run_1.wav", Rolling(250.0, 600.0, 31), 0.4f));
  clips.push_back(Loop("run_2.wav", Rolling(500.0, 1400.0, 32), 0.4f));
  clips.push_back(Loop("angle.wav", Squeal(2400.0, 1.3, 41), 0.25f));
  clips.push_back(Loop("oborot.wav", Squeal(1500.0, 0.8, 42), 0.25f));
  clips.push_back(Loop("brake_squeal.wav", Squeal(1900.0, 3.5, 43), 0.25f));
  clips.push_back(Loop("compressor.wav", Compressor(51), 0.08f));
  {
    Buffer release = Hiss(1.6, 3200.0, 61);
    Envelope(release, 0.02, 0.2);
    Decay(release, 0.5, 0.15);
    clips.push_back(Once("pneumatic_release.wav", release, 0.35f));
  }
  clips.push_back(Once("ars_beeper.wav", Beeper(), 0.25f));
  clips.push_back(Once("switch.wav", Switch(71), 0.4f));
  clips.push_back(Loop("horn.wav", Horn(), 0.3f));
  clips.push_back(Once("door_open.wav", Door(false, 81), 0.7f));
  clips.push_back(Once("door_close.wav", Door(true, 84), 0.8f));
  clips.push_back(Once("chime.wav", Chime(), 0.4f));
  // The 81-717 controller's positions, T2 to X3: each its own click.
  const char* positions[] = {"t2", "t1a", "t1", "0", "x1", "x2", "x3"};
  double brightness = 1800.0;
  std::uint32_t seed = 91;
  for (const char* position : positions) {
    clips.push_back(Once(std::string("81-717/controller_") + position + ".wav",
                         Click(brightness, seed++), 0.6f));
    brightness += 250.0;
  }
  return clips;
}

}  // namespace soundgen
