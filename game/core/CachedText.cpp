/*
 * Turns a float into whole-number text, reusing the last string while the shown number stays the
 * same; values whose rounding is uncertain are formatted on each call.
 */
#include "game/core/CachedText.h"

#include <cmath>

#include "engine/core/TextFormat.h"

namespace Kovrail {

namespace {

constexpr double kLargestCertain = 1000.0;
constexpr double kHalfMargin = 0.001;

}  // namespace

std::optional<int> WholeNumberText::ShownNumber(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude < kLargestCertain)) return std::nullopt;  // also NaN
  const double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;  // exact: a float below 1000 has few digits
  // 72.4995 and 72.5004 both go to the formatter.
  if (std::fabs(fraction - 0.5) < kHalfMargin) return std::nullopt;
  const int shown = static_cast<int>(whole) + (fraction > 0.5 ? 1 : 0);
  // -0.3 gives 0 and shares its text with 0.3; -0.7 gives -1.
  return value < 0.0f ? -shown : shown;
}

const std::string& WholeNumberText::For(float value) {
  const auto format = [value] { return engine::Format("{0:00}", value); };
  if (const std::optional<int> shown = ShownNumber(value)) return m_cache.For(*shown, format);
  // The next such call overwrites this string, so a caller that keeps the text must copy it.
  m_uncached = format();
  return m_uncached;
}

}  // namespace Kovrail
