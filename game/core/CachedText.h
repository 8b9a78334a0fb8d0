#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Kovrail {

// The text a readout was last given and the value it was made from. Readouts are set every
// frame or physics step while the value they show mostly stays the same; formatting it again
// each time costs more than the rest of their work. The text handed out is the string the
// format would give now.
template <class Key>
class CachedText {
 public:
  // The text for `key`, made by `make()` only when the key differs from the last one.
  template <class Make>
  const std::string& For(const Key& key, Make&& make) {
    if (!m_key || !(*m_key == key)) {
      m_text = std::forward<Make>(make)();
      m_key = key;
    }
    return m_text;
  }

 private:
  std::optional<Key> m_key;
  std::string m_text;
};

// The text of a speed shown as a whole number of at least two digits ("{0:00}": halves
// away from zero, "-" only when the shown number is not zero).
class WholeNumberText {
 public:
  const std::string& For(float value);

  // The number (with its sign) that format shows for `value`, when that follows from the
  // value alone: not within a thousandth of a half, where rounding to seven significant
  // digits first could tip it, and below 1000, where those digits still reach the units.
  // Otherwise nullopt, and the formatter decides.
  static std::optional<int> ShownNumber(float value);

 private:
  CachedText<int> m_cache;
  std::string m_uncached;
};

}  // namespace Kovrail
