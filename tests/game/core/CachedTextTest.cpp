/*
 * Checks a one-entry text cache and the whole-number readout against the engine's formatter, whose
 * output is the reference for the sweep. The sweep feeds a single readout a long run of values, so
 * an answer that depends on the text cached before it also shows up. ShownNumber is tested on its
 * own, because it must decline values whose rounding is uncertain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TextFormat.h"
#include "game/core/CachedText.h"

namespace {

using Kovrail::CachedText;
using Kovrail::WholeNumberText;

std::string Formatted(float value) { return engine::Format("{0:00}", value); }

TEST(CachedTextTest, MakesTheTextAgainOnlyWhenTheKeyChanges) {
  CachedText<int> cache;
  int made = 0;
  // Builds a maker for one key. The key is captured by value, since the parameter is gone once
  // this returns, while the count is shared by reference.
  const auto make = [&made](int key) {
    return [&made, key] {
      ++made;
      return std::to_string(key);
    };
  };
  EXPECT_EQ(cache.For(3, make(3)), "3");
  EXPECT_EQ(cache.For(3, make(3)), "3");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cache.For(4, make(4)), "4");
  EXPECT_EQ(cache.For(3, make(3)), "3");
  // Only the latest key is held: 3 is made, then 4, then 3 once more because 4 had replaced it.
  EXPECT_EQ(made, 3);
}

// A readout fed a speed that sweeps up and down through every half, as a train accelerating
// and braking does, must show what the formatter shows for each value.
TEST(CachedTextTest, WholeNumberTextMatchesTheFormatAcrossASweep) {
  WholeNumberText text;
  std::vector<float> values;
  for (float v = -130.0f; v <= 130.0f; v += 0.0137f) values.push_back(v);
  for (int whole = -130; whole <= 130; ++whole) {
    // The floats right around each half, where the rounding rules decide.
    float at = static_cast<float>(whole) + 0.5f;
    // Three steps below the half, then six up, storing after each step: two floats below, the half
    // itself and three above.
    for (int k = 0; k < 3; ++k) at = std::nextafter(at, -1000.0f);
    for (int k = 0; k < 6; ++k) values.push_back(at = std::nextafter(at, 1000.0f));
    values.push_back(static_cast<float>(whole) + 0.4995f);
    values.push_back(static_cast<float>(whole) + 0.5005f);
  }
  const float edges[] = {0.0f,
                         -0.0f,
                         -0.3f,
                         -0.5f,
                         0.49999997f,
                         999.4f,
                         999.6f,
                         1000.0f,
                         123456.5f,
                         -1e9f,
                         1e-30f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  values.insert(values.end(), std::begin(edges), std::end(edges));
  // Back down again, so that each cached text is also met from the other side.
  const std::vector<float> down(values.rbegin(), values.rend());
  // Goes through a separate copy because a vector can't insert a range of its own elements.
  values.insert(values.end(), down.begin(), down.end());

  int mismatches = 0;
  for (float v : values) {
    const std::string expected = Formatted(v);
    // Counts each mismatch but prints just the first five, so a broken rule doesn't flood the log.
    if (text.For(v) != expected && ++mismatches <= 5)
      ADD_FAILURE() << "value " << v << " shows " << text.For(v) << ", not " << expected;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(CachedTextTest, ShownNumberLeavesUncertainValuesToTheFormatter) {
  struct Case {
    float value;
    bool known;
    int shown;
  } const cases[] = {
      {0.0f, true, 0},     {-0.0f, true, 0},
      {-0.3f, true, 0},    {2.4f, true, 2},
      {2.6f, true, 3},     {-2.6f, true, -3},
      {999.4f, true, 999}, {2.5f, false, 0},
      {2.4996f, false, 0}, {-7.5004f, false, 0},
      {1000.0f, false, 0}, {std::numeric_limits<float>::quiet_NaN(), false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<int> shown = WholeNumberText::ShownNumber(c.value);
    // Stops before an empty optional could be read below. In rows with known false, the shown
    // value is filler and is not compared.
    ASSERT_EQ(shown.has_value(), c.known) << c.value;
    if (c.known) {
      EXPECT_EQ(*shown, c.shown) << c.value;
    }
  }
}

}  // namespace
