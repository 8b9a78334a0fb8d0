#pragma once

#include <cstdint>
#include <vector>

// A small, deterministic synthesis kit for the train sounds: mono float buffers at one
// sample rate, oscillators, a seeded noise source, one-pole and resonant filters, envelopes
// and seamless loops.
namespace soundgen {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// xorshift32: the same numbers on every platform and compiler, unlike <random>'s
// distributions.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
  // Uniform in [-1, 1].
  float Next();

 private:
  std::uint32_t m_state;
};

int Samples(double seconds);
Buffer Silence(double seconds);

// A sum of harmonics of `frequency` (Hz) with these amplitudes (first = fundamental).
Buffer Harmonics(double seconds, double frequency, const std::vector<float>& amplitudes);
// White noise through a band-pass of `centre` Hz and quality `q`.
Buffer BandNoise(double seconds, double centre, double q, std::uint32_t seed);
// White noise through a one-pole low-pass at `cutoff` Hz.
Buffer LowNoise(double seconds, double cutoff, std::uint32_t seed);

// In-place operations.
void Mix(Buffer& into, const Buffer& add, float gain = 1.0f, int offset = 0);
void Multiply(Buffer& buffer, const Buffer& envelope);
// Amplitude modulation: 1 - depth + depth * (0.5 + 0.5 sin(2π rate t)).
void Tremolo(Buffer& buffer, double rate, float depth);
// Attack and release in seconds, linear.
void Envelope(Buffer& buffer, double attack, double release);
// Exponential decay with the given time constant (seconds), after `delay`.
void Decay(Buffer& buffer, double timeConstant, double delay = 0.0);
void LowPass(Buffer& buffer, double cutoff);
void HighPass(Buffer& buffer, double cutoff);
// Scales to the given peak.
void Normalize(Buffer& buffer, float peak);
// Makes the end run into the start without a click: the last `fade` seconds are faded into
// the first ones and cut off, so the result is `fade` shorter.
void MakeLoop(Buffer& buffer, double fade);

std::vector<std::int16_t> ToPcm16(const Buffer& buffer);

}  // namespace soundgen
