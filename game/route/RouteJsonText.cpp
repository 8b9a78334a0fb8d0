/*
 * Parses JSON text in one forward pass by recursive descent, moving a single cursor over the
 * caller's characters. Each entry point makes a fresh Reader: one path builds a json tree, with
 * Value handing containers to Object and Array, which call Value again; the other fills the Point
 * records straight from the text, through the same string scanner. A mismatch anywhere returns
 * false up the whole chain with the cursor left where it stopped, so a failed Reader cannot be
 * carried on with.
 */
#include "game/route/RouteJsonText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/assets/JsonText.h"
#include "game/route/Point.h"

namespace Kovrail {

namespace {

// The text is a view with no terminator to rely on, so m_at never passes m_end and each read
// through it comes after a check against the end.
class Reader {
 public:
  explicit Reader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

  bool Document(nlohmann::json& out) {
    if (!Value(out, 0)) return false;
    SkipSpace();
    // Only space may follow the value: `{} x` stops at the x and fails.
    return m_at == m_end;
  }

  bool Records(std::vector<::Point>& out) {
    out.clear();
    std::string key;
    if (!Expect('{') || !Key(key) || key != "points" || !Expect('[')) return false;
    SkipSpace();
    // An empty list is taken here because the loop below starts by reading a record; that also
    // makes a comma just before the ']' fail.
    if (m_at < m_end && *m_at == ']') {
      ++m_at;
    } else {
      while (true) {
        if (!Record(out.emplace_back())) return false;
        if (Expect(']')) break;
        if (!Expect(',')) return false;
      }
    }
    if (!Expect('}')) return false;
    SkipSpace();
    return m_at == m_end;
  }

 private:
  // After optional space: the character `c`, consumed; false (nothing consumed) otherwise.
  bool Expect(char c) {
    SkipSpace();
    if (m_at == m_end || *m_at != c) return false;
    ++m_at;
    return true;
  }

  // A string key and its colon.
  bool Key(std::string& key) {
    SkipSpace();
    return m_at < m_end && *m_at == '"' && String(key) && Expect(':');
  }

  // {"type": "...", "pointJson": "..."}, in either order and nothing else.
  bool Record(::Point& record) {
    if (!Expect('{')) return false;
    bool type = false;
    bool fields = false;
    std::string key;
    // Exactly two members, and a name seen before falls through to the last branch, so leaving the
    // loop means both strings were read.
    for (int member = 0; member < 2; ++member) {
      if (member == 1 && !Expect(',')) return false;
      if (!Key(key)) return false;
      SkipSpace();
      // String steps over its opening quote without looking at it, so its callers must test for it
      // first.
      if (m_at == m_end || *m_at != '"') return false;
      if (key == "type" && !type) {
        type = true;
        if (!String(record.type)) return false;
      } else if (key == "pointJson" && !fields) {
        fields = true;
        // Unescaping here turns the characters {\"x\":1} into {"x":1}, a JSON text in its own
        // right.
        if (!String(record.pointJson)) return false;
      } else {
        return false;
      }
    }
    return Expect('}');
  }

  void SkipSpace() {
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
      ++m_at;
  }

  bool Literal(std::string_view word) {
    // The length goes first so the view cannot run past the end. Letters after the word are not
    // looked at: `truer` matches, and the caller then fails on the r.
    if (static_cast<std::size_t>(m_end - m_at) < word.size() ||
        std::string_view(m_at, word.size()) != word)
      return false;
    m_at += word.size();
    return true;
  }

  // `depth` counts the containers around the value, 0 at the top, so the outermost object or array
  // gets depth 1.
  bool Value(nlohmann::json& out, int depth) {
    SkipSpace();
    if (m_at == m_end) return false;
    switch (*m_at) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        out = true;
        return Literal("true");
      case 'f':
        out = false;
        return Literal("false");
      case 'n':
        out = nullptr;
        return Literal("null");
      default:
        return Number(out);
    }
  }

  bool Object(nlohmann::json& out, int depth) {
    // Refusing before descending bounds the recursion: kMaxDepth nested containers pass, one more
    // fails.
    if (depth > engine::JsonText::kMaxDepth) return false;
    ++m_at;  // '{'
    out = nlohmann::json::object();
    SkipSpace();
    if (m_at < m_end && *m_at == '}') {
      ++m_at;
      return true;
    }
    std::string key;
    while (true) {
      SkipSpace();
      if (m_at == m_end || *m_at != '"' || !String(key)) return false;
      SkipSpace();
      if (m_at == m_end || *m_at != ':') return false;
      ++m_at;
      // A repeated key keeps its last value, as with the general reader.
      if (!Value(out[key], depth)) return false;
      SkipSpace();
      if (m_at == m_end) return false;
      if (*m_at == '}') {
        ++m_at;
        return true;
      }
      if (*m_at != ',') return false;
      ++m_at;
    }
  }

  bool Array(nlohmann::json& out, int depth) {
    if (depth > engine::JsonText::kMaxDepth) return false;
    ++m_at;  // '['
    out = nlohmann::json::array();
    SkipSpace();
    if (m_at < m_end && *m_at == ']') {
      ++m_at;
      return true;
    }
    while (true) {
      // The element is parsed in place in its slot; nested calls add only inside that element, so
      // the reference from back() stays valid.
      out.push_back(nullptr);
      if (!Value(out.back(), depth)) return false;
      SkipSpace();
      if (m_at == m_end) return false;
      if (*m_at == ']') {
        ++m_at;
        return true;
      }
      if (*m_at != ',') return false;
      ++m_at;
    }
  }

  // ASCII text with the one-letter escapes; \u escapes and other bytes are left to the
  // general reader, which checks UTF-8.
  bool String(std::string& out) {
    ++m_at;  // '"'
    out.clear();
    while (true) {
      const char* run = m_at;
      while (m_at < m_end && *m_at != '"' && *m_at != '\\' &&
             static_cast<unsigned char>(*m_at) >= 0x20 && static_cast<unsigned char>(*m_at) < 0x80)
        ++m_at;
      // Plain characters are copied as one run; the scan stops at a quote, a backslash, a control
      // character, a byte above 0x7F or the end.
      out.append(run, m_at);
      if (m_at == m_end) return false;
      if (*m_at == '"') {
        ++m_at;
        return true;
      }
      // The length check keeps m_at[1] within the text when a backslash is the last character.
      if (*m_at != '\\' || m_end - m_at < 2) return false;
      char escaped;
      switch (m_at[1]) {
        case '"':
          escaped = '"';
          break;
        case '\\':
          escaped = '\\';
          break;
        case '/':
          escaped = '/';
          break;
        case 'b':
          escaped = '\b';
          break;
        case 'f':
          escaped = '\f';
          break;
        case 'n':
          escaped = '\n';
          break;
        case 'r':
          escaped = '\r';
          break;
        case 't':
          escaped = '\t';
          break;
        default:
          return false;
      }
      out += escaped;
      m_at += 2;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar. Integers become unsigned (or signed when negative) integers and
  // the rest doubles, as the general reader makes them; integers that do not fit and
  // doubles out of range are left to it.
  bool Number(nlohmann::json& out) {
    const char* start = m_at;
    const char* p = m_at;
    const bool negative = p < m_end && *p == '-';
    if (negative) ++p;
    if (p == m_end || !IsDigit(*p)) return false;
    // A leading zero stands alone: `012` ends after the 0 and the caller fails on the 1.
    if (*p == '0')
      ++p;
    else
      while (p < m_end && IsDigit(*p)) ++p;
    // `7` becomes an unsigned 7, `-7` a signed one, and `7.0` or `7e0` a double.
    bool integer = true;
    if (p < m_end && *p == '.') {
      integer = false;
      ++p;
      if (p == m_end || !IsDigit(*p)) return false;
      while (p < m_end && IsDigit(*p)) ++p;
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
      integer = false;
      ++p;
      if (p < m_end && (*p == '+' || *p == '-')) ++p;
      if (p == m_end || !IsDigit(*p)) return false;
      while (p < m_end && IsDigit(*p)) ++p;
    }
    m_at = p;
    if (integer && negative) {
      std::int64_t value = 0;
      auto [end, error] = std::from_chars(start, p, value);
      if (error != std::errc() || end != p) return false;
      out = value;
    } else if (integer) {
      std::uint64_t value = 0;
      auto [end, error] = std::from_chars(start, p, value);
      // 18446744073709551616, one past the largest 64-bit value, fails here with a range error.
      if (error != std::errc() || end != p) return false;
      out = value;
    } else {
      double value = 0.0;
      auto [end, error] = std::from_chars(start, p, value);
      if (error != std::errc() || end != p || !std::isfinite(value)) return false;
      out = value;
    }
    return true;
  }

  const char* m_at;
  const char* m_end;
};

}  // namespace

bool RouteJsonText::TryParse(std::string_view text, nlohmann::json& out) {
  return Reader(text).Document(out);
}

bool RouteJsonText::TryParseRecords(std::string_view text, std::vector<::Point>& out) {
  return Reader(text).Records(out);
}

}  // namespace Kovrail
