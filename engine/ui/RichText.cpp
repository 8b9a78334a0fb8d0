/*
 * Splits marked-up text into runs of one style each. Parse collects characters in a pending string
 * and offers each complete tag to a StyleStack; when the tag is accepted, the pending text is
 * emitted in the style that held before it. Rejected tags stay in the pending text as ordinary
 * characters. StripTags reuses Parse, and colour tags go through ParseColor.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  unsigned rgba;
};

// Packed with red in the top byte and alpha in the lowest, as FromRgba unpacks them. Names must be
// lower case, because ParseColor lowers the value before comparing.
constexpr NamedColor kColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
};

Color FromRgba(unsigned rgba) {
  return Color(((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f,
               ((rgba >> 8) & 0xff) / 255.0f, (rgba & 0xff) / 255.0f);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Strips one pair of matching quotes; the length check keeps a lone quote from counting as both
// ends.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\''))
    return value.substr(1, value.size() - 2);
  return value;
}

// The open tags while parsing.
class StyleStack {
 public:
  explicit StyleStack(const TextStyle& base) : m_base(base) {}

  // Bold and italic add to the base style, so tags can't switch off a base that is already bold.
  // For colour and size the innermost open tag wins, and the base returns once the stack is empty.
  TextStyle Current() const {
    TextStyle style = m_base;
    style.bold = style.bold || m_bold > 0;
    style.italic = style.italic || m_italic > 0;
    if (!m_colors.empty()) style.color = m_colors.back();
    if (!m_sizes.empty()) style.size = m_sizes.back();
    return style;
  }

  // False when the tag is not one we know (it is then shown as text).
  bool Apply(std::string_view inner) {
    // The whole tag is lowered, values included. The views taken below point into this string, so
    // it must outlive them.
    std::string tag = Lower(inner);
    if (tag == "b") return ++m_bold, true;
    if (tag == "i") return ++m_italic, true;
    if (tag == "/b") return Close(m_bold);
    if (tag == "/i") return Close(m_italic);
    if (tag == "/color") return Pop(m_colors);
    if (tag == "/size") return Pop(m_sizes);
    if (tag.rfind("color=", 0) == 0) {
      std::optional<Color> color = RichText::ParseColor(Unquote(std::string_view(tag).substr(6)));
      if (!color) return false;
      m_colors.push_back(*color);
      return true;
    }
    if (tag.rfind("size=", 0) == 0) {
      std::string_view value = Unquote(std::string_view(tag).substr(5));
      int size = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
      // Requiring the number to reach the end rejects values such as "12px"; overflow, zero and
      // negative sizes are refused too. Nothing has been pushed yet, so a refused tag leaves the
      // styles untouched.
      if (error != std::errc() || end != value.data() + value.size() || size <= 0) return false;
      m_sizes.push_back(size);
      return true;
    }
    return false;
  }

 private:
  // Counting depth lets the same tag nest: in <b><b>x</b>y</b> the y is still bold. Each kind of
  // tag is tracked on its own, so crossed tags such as <b><i>x</b>y</i> also work, leaving y
  // italic only.
  static bool Close(int& depth) {
    if (depth == 0) return false;
    --depth;
    return true;
  }
  template <class T>
  static bool Pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  TextStyle m_base;
  int m_bold = 0;
  int m_italic = 0;
  std::vector<Color> m_colors;
  std::vector<int> m_sizes;
};

// Consumes the text: it is cleared after being added, ready for the next stretch. Merging with the
// last run means "a<b></b>b" gives one run, "ab".
void Append(std::vector<TextRun>& runs, std::string& text, const TextStyle& style) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().style == style)
    runs.back().text += text;
  else
    runs.push_back({text, style});
  text.clear();
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  StyleStack styles(base);
  std::string pending;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    std::size_t close = text.find('>', i + 1);
    std::size_t nextOpen = text.find('<', i + 1);
    // Taken before Apply changes the stack, since the pending text belongs to the old style.
    TextStyle before = styles.Current();
    // A '<' counts as a tag only if its '>' comes before the next '<'; in "a < b <i>c</i>" the
    // first one stays text. Apply must come last in the condition because it changes the open
    // styles.
    if (close != std::string_view::npos &&
        (nextOpen == std::string_view::npos || close < nextOpen) &&
        styles.Apply(text.substr(i + 1, close - i - 1))) {
      Append(runs, pending, before);
      i = close + 1;
      continue;
    }
    pending += text[i++];
  }
  Append(runs, pending, styles.Current());
  return runs;
}

// Drops exactly the tags that Parse accepts: "<b>hi</b> <x>" becomes "hi <x>".
std::string RichText::StripTags(std::string_view text) {
  std::string plain;
  for (const TextRun& run : Parse(text, TextStyle{})) plain += run.text;
  return plain;
}

std::optional<Color> RichText::ParseColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned rgba = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), rgba, 16);
    if (error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    // Six digits carry no alpha, so full alpha is appended: ff8000 becomes ff8000ff.
    if (hex.size() == 6) rgba = (rgba << 8) | 0xff;
    return FromRgba(rgba);
  }
  std::string name = Lower(value);
  for (const NamedColor& color : kColors)
    if (color.name == name) return FromRgba(color.rgba);
  return std::nullopt;
}

}  // namespace engine
