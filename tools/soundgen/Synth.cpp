/*
 * Builds and reshapes mono sample buffers in memory. Generators return a new buffer sized from
 * seconds, and the in-place operations then filter, shape or sum it. Levels may pass 1 while
 * layers are mixed, since nothing clips until ToPcm16; Normalize brings a finished buffer to its
 * peak before that. Noise and filter state lives inside each call, so equal arguments give equal
 * samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Xorshift maps a nonzero state only to nonzero states, so the constructor's replacement of seed 0
// keeps the sequence from sticking at zero.
float Noise::Next() {
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return static_cast<float>(m_state / 4294967295.0 * 2.0 - 1.0);
}

// Rounds to the nearest sample: 0.08 s gives 1764.
int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

Buffer Silence(double seconds) { return Buffer(static_cast<std::size_t>(Samples(seconds)), 0.0f); }

Buffer Harmonics(double seconds, double frequency, const std::vector<float>& amplitudes) {
  Buffer out = Silence(seconds);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double value = 0.0;
    // Index h sounds at h + 1 times the frequency, so {1, 0, 0.33} at 1000 Hz gives 1000 and 3000
    // Hz.
    for (std::size_t h = 0; h < amplitudes.size(); ++h)
      value += amplitudes[h] * std::sin(2.0 * kPi * frequency * static_cast<double>(h + 1) * t);
    out[i] = static_cast<float>(value);
  }
  return out;
}

Buffer BandNoise(double seconds, double centre, double q, std::uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(seconds);
  // A two-pole resonator (RBJ band-pass, constant peak gain).
  const double w = 2.0 * kPi * centre / kSampleRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  // The middle input coefficient is zero for this filter, which is why x1 is absent from the sum
  // below and is only passed on to x2.
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& sample : out) {
    const double x = noise.Next();
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be saved before the newer one overwrites it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    sample = static_cast<float>(y);
  }
  return out;
}

Buffer LowNoise(double seconds, double cutoff, std::uint32_t seed) {
  Noise noise(seed);
  Buffer out = Silence(seconds);
  for (float& sample : out) sample = noise.Next();
  LowPass(out, cutoff);
  return out;
}

void Mix(Buffer& into, const Buffer& add, float gain, int offset) {
  for (std::size_t i = 0; i < add.size(); ++i) {
    // A negative offset counts as 0. What would run past the end is dropped, so the target keeps
    // its length.
    const std::size_t at = i + static_cast<std::size_t>(std::max(offset, 0));
    if (at >= into.size()) break;
    into[at] += add[i] * gain;
  }
}

void Multiply(Buffer& buffer, const Buffer& envelope) {
  for (std::size_t i = 0; i < buffer.size() && i < envelope.size(); ++i) buffer[i] *= envelope[i];
}

void Tremolo(Buffer& buffer, double rate, float depth) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The wave starts at 0.5, so with depth 0.7 the gain begins at 0.65 and swings between 0.3 and
    // 1.
    const double wave = 0.5 + 0.5 * std::sin(2.0 * kPi * rate * t);
    buffer[i] *= static_cast<float>(1.0 - depth + depth * wave);
  }
}

void Envelope(Buffer& buffer, double attack, double release) {
  const double size = static_cast<double>(buffer.size());
  // At least one sample, so a zero attack or release cannot divide by zero.
  const double attackSamples = std::max(1.0, attack * kSampleRate);
  const double releaseSamples = std::max(1.0, release * kSampleRate);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const double n = static_cast<double>(i);
    // The lower ramp wins, so where attack and release overlap the gain stays below 1.
    const double gain = std::min({1.0, n / attackSamples, (size - n) / releaseSamples});
    buffer[i] *= static_cast<float>(std::max(0.0, gain));
  }
}

void Decay(Buffer& buffer, double timeConstant, double delay) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate - delay;
    // Samples up to the delay keep their level; one time constant later the gain is about 0.37.
    if (t > 0.0) buffer[i] *= static_cast<float>(std::exp(-t / timeConstant));
  }
}

void LowPass(Buffer& buffer, double cutoff) {
  // The share of the gap to the input closed per sample, about 0.57 at 3000 Hz.
  const double k = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
  double state = 0.0;
  for (float& sample : buffer) {
    state += k * (sample - state);
    sample = static_cast<float>(state);
  }
}

void HighPass(Buffer& buffer, double cutoff) {
  // LowPass overwrites its argument, so it works on a copy and the original remains to subtract
  // from.
  Buffer low = buffer;
  LowPass(low, cutoff);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] -= low[i];
}

void Normalize(Buffer& buffer, float peak) {
  float largest = 0.0f;
  for (float sample : buffer) largest = std::max(largest, std::fabs(sample));
  // Silence has no peak to scale by and stays as it is.
  if (largest <= 0.0f) return;
  for (float& sample : buffer) sample *= peak / largest;
}

void MakeLoop(Buffer& buffer, double fade) {
  const std::size_t length = static_cast<std::size_t>(Samples(fade));
  // Too short for two separate seams: the buffer is left at full length.
  if (length == 0 || buffer.size() <= 2 * length) return;
  const std::size_t tail = buffer.size() - length;
  for (std::size_t i = 0; i < length; ++i) {
    const float in = static_cast<float>(i) / static_cast<float>(length);
    buffer[i] = buffer[i] * in + buffer[tail + i] * (1.0f - in);
  }
  // Sample 0 is now the old sample at tail, which followed the one that is now last, so the wrap
  // is continuous. With a 0.08 s fade, 23814 samples become 22050.
  buffer.resize(tail);
}

std::vector<std::int16_t> ToPcm16(const Buffer& buffer) {
  std::vector<std::int16_t> pcm(buffer.size());
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const float clipped = std::clamp(buffer[i], -1.0f, 1.0f);
    // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and 0.8 becomes 26214.
    pcm[i] = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
  }
  return pcm;
}

}  // namespace soundgen
