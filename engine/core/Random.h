#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The whole state of a random stream, for saving and restoring a sequence exactly.
struct RandomState {
  std::array<std::uint32_t, 4> words{};

  friend bool operator==(const RandomState&, const RandomState&) = default;
};

// One seedable random stream (xoshiro128**, seeded through SplitMix64). Every draw is built
// from integer arithmetic and one correctly rounded fused multiply-add, so a seed gives the
// same sequence on every platform and standard library.
class RandomGenerator {
 public:
  static constexpr std::uint32_t kDefaultSeed = 0;

  explicit RandomGenerator(std::uint32_t seed = kDefaultSeed) { InitState(seed); }

  void InitState(std::uint32_t seed);

  // A float in [0, 1], both ends included (a grid of 2^24 + 1 evenly spaced values).
  float Value();
  // A float in [min, max], both ends included; reversed bounds give a value between them.
  float Range(float min, float max);
  // An integer in [min, max), upper end excluded; min when max <= min.
  int Range(int min, int max);
  // The next raw 32-bit output.
  std::uint32_t NextUInt();

  RandomState State() const { return m_state; }
  // An all-zero state would yield zeros forever, so it is replaced by the default seed's state.
  void SetState(const RandomState& state);

 private:
  // Uniform in [0, bound), bound >= 1, without modulo bias (Lemire's multiply-and-reject).
  std::uint32_t Below(std::uint32_t bound);

  RandomState m_state;
};

// The engine's shared random source, the one game code draws from. It starts in the state of
// RandomGenerator::kDefaultSeed; a run that wants different draws each time seeds it with
// EntropySeed(), headless runs seed it with a fixed value. Main thread only: it is not
// synchronised. Work on other threads owns a RandomGenerator of its own.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  static float Value();
  static float Range(float min, float max);
  static int Range(int min, int max);
  static RandomState State();
  static void SetState(const RandomState& state);

  // A seed from the operating system's entropy source.
  static std::uint32_t EntropySeed();

 private:
  static RandomGenerator& Generator();
};

}  // namespace engine
