/*
 * Turns a 128-bit state into raw 32-bit draws, and those into evenly spread integers and floats.
 * Value and both Range overloads go through Below, which may use up several raw draws, so
 * replaying a sequence takes the same state and the same calls in the same order. Random's static
 * draws share one generator.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace engine {

namespace {

constexpr std::uint32_t kValueSteps = 1u << 24;  // Value() = k / 2^24, k in [0, 2^24]

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Seed 0 works too: SplitMix64 steps x before mixing, and the mixing is one-to-one, so two
// successive outputs can't both be zero.
RandomState StateFromSeed(std::uint32_t seed) {
  std::uint64_t x = seed;
  RandomState state;
  for (std::size_t i = 0; i < state.words.size(); i += 2) {
    const std::uint64_t bits = SplitMix64(x);
    state.words[i] = static_cast<std::uint32_t>(bits);
    state.words[i + 1] = static_cast<std::uint32_t>(bits >> 32);
  }
  return state;
}

}  // namespace

void RandomGenerator::InitState(std::uint32_t seed) { m_state = StateFromSeed(seed); }

void RandomGenerator::SetState(const RandomState& state) {
  const bool allZero = std::all_of(state.words.begin(), state.words.end(),
                                   [](std::uint32_t word) { return word == 0; });
  m_state = allZero ? StateFromSeed(kDefaultSeed) : state;
}

std::uint32_t RandomGenerator::NextUInt() {
  auto& s = m_state.words;
  const std::uint32_t result = std::rotl(s[1] * 5, 7) * 9;
  // Taken before s[1] changes below; the result also comes from the old state.
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = std::rotl(s[3], 11);
  return result;
}

std::uint32_t RandomGenerator::Below(std::uint32_t bound) {
  std::uint64_t product = std::uint64_t{NextUInt()} * bound;
  auto low = static_cast<std::uint32_t>(product);
  if (low < bound) {
    // This is 2^32 mod bound, the number of surplus draws to reject. For bound 6 it is 4, which
    // leaves 715827882 draws for each result.
    const std::uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = std::uint64_t{NextUInt()} * bound;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

float RandomGenerator::Value() {
  return static_cast<float>(Below(kValueSteps + 1)) / static_cast<float>(kValueSteps);
}

float RandomGenerator::Range(float min, float max) {
  const std::uint32_t k = Below(kValueSteps + 1);
  if (k == 0) return min;
  if (k == kValueSteps) return max;
  const double t = static_cast<double>(k) / kValueSteps;
  // fma rounds once, so no compiler contraction choice can change the result.
  const double value = std::fma(t, static_cast<double>(max) - min, static_cast<double>(min));
  // Reversed bounds are allowed, but std::clamp needs them in order.
  return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

int RandomGenerator::Range(int min, int max) {
  // An empty range takes no draw, so the stream doesn't advance.
  if (max <= min) return min;
  // Widened because max - min can overflow int; the widest span, 4294967295, still fits 32 bits.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

// Built on first use, so static initialisers can already draw from it.
RandomGenerator& Random::Generator() {
  static RandomGenerator generator;
  return generator;
}

void Random::InitState(std::uint32_t seed) { Generator().InitState(seed); }
float Random::Value() { return Generator().Value(); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
RandomState Random::State() { return Generator().State(); }
void Random::SetState(const RandomState& state) { Generator().SetState(state); }

std::uint32_t Random::EntropySeed() {
  std::random_device device;
  return device();
}

}  // namespace engine
