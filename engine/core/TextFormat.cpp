/*
 * Fills the placeholders of composite format strings such as "{0,8:0.0}" and offers the clock and
 * rounding helpers next to them. FormatArgs walks the string and hands each placeholder to
 * FormatPlaceholder, which goes through FormatValue to the routine for the argument's kind.
 * General and custom number formats are reduced to a Decimal, so that rounding and layout work on
 * digits as text; fixed formats start from fmt's text instead. A failure travels back as an empty
 * optional plus an error text, and FormatArgs then keeps the placeholder as written and passes the
 * problem to ReportBadFormat. Between calls only the per-thread cache of parsed patterns and the
 * mutex-guarded set of reported formats persist.
 */
#include "engine/core/TextFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

namespace {

using detail::FormatArg;
using Kind = detail::FormatArg::Kind;

// A decimal number as 0.digits x 10^scale; digits carry no leading or trailing zeros and are
// empty for zero (which may still be negative: -0.0).
struct Decimal {
  bool negative = false;
  std::string digits;
  // Where the point stands, counted from the front of the digits: 12.5 is "125" with scale 2, 0.05
  // is "5" with scale -1, and 500 is "5" with scale 3.
  int scale = 0;

  bool IsZero() const { return digits.empty(); }
};

// Reads text such as "-12.5", "1e+16" or "1.25000000000000e-03" (the forms fmt writes).
Decimal ParseDecimal(std::string_view text) {
  // Expects finite numbers only: letters would be taken for digits, which is why FormatNumber
  // answers NaN and the infinities before anything reaches this point.
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  const std::size_t e = text.find_first_of("eE", i);
  const std::string_view mantissa = text.substr(i, e == std::string_view::npos ? e : e - i);
  int exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    const bool negativeExponent = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
    for (; k < text.size(); ++k) exponent = exponent * 10 + (text[k] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  std::string digits;
  std::optional<std::size_t> point;
  for (char c : mantissa) {
    if (c == '.')
      point = digits.size();
    else
      digits += c;
  }
  // The scale starts as the number of digits before the point, plus the exponent. For "1.25e-03"
  // that is 1 - 3 = -2, so the value is 0.125 x 10^-2. Text without a point counts all its digits.
  int scale = static_cast<int>(point.value_or(digits.size())) + exponent;
  const std::size_t lead = digits.find_first_not_of('0');
  // Nothing but zeros: the result keeps its sign, with empty digits and scale 0.
  if (lead == std::string::npos) return d;
  digits.erase(0, lead);
  // Each leading zero removed moves the point one place: "0.05" gives "005" with scale 1, then "5"
  // with scale -1.
  scale -= static_cast<int>(lead);
  digits.erase(digits.find_last_not_of('0') + 1);
  d.digits = std::move(digits);
  d.scale = scale;
  return d;
}

bool IsFloat(const FormatArg& arg) { return arg.kind == Kind::Float || arg.kind == Kind::Double; }

std::string IntegerText(const FormatArg& arg) {
  return arg.kind == Kind::Unsigned ? std::to_string(arg.unsignedValue)
                                    : std::to_string(arg.signedValue);
}

// The shortest digits that read back to the same float (as a float when it was one).
Decimal ShortestDecimal(const FormatArg& arg) {
  // Going back to float matters: 0.1f held as a double would print as 0.10000000149011612 instead
  // of 0.1.
  if (arg.kind == Kind::Float)
    return ParseDecimal(fmt::format("{}", static_cast<float>(arg.floatValue)));
  return ParseDecimal(fmt::format("{}", arg.floatValue));
}

// The exact value rounded to `significant` digits.
Decimal SignificantDecimal(const FormatArg& arg, int significant) {
  // The "e" form has one digit before the point, hence `significant - 1` decimals; `significant`
  // must be at least 1.
  if (arg.kind == Kind::Float)
    return ParseDecimal(
        fmt::format("{:.{}e}", static_cast<float>(arg.floatValue), significant - 1));
  return ParseDecimal(fmt::format("{:.{}e}", arg.floatValue, significant - 1));
}

void StripTrailingZeros(Decimal& d) {
  // The scale stays as it is, because zeros at the end of 0.digits do not change the value. When
  // there are only zeros, find_last_not_of returns npos, and npos + 1 wraps to 0, so everything is
  // erased.
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) d.scale = 0;
}

// Rounds to `decimals` places after the point, halves away from zero (the sign is apart).
void RoundAwayFromZero(Decimal& d, int decimals) {
  if (d.IsZero()) return;
  // How many leading digits survive. It may be fewer than the integer part has, since `decimals`
  // can be negative: the "G" branch of FormatNumber uses that to round to significant digits.
  const int keep = d.scale + decimals;
  // The first dropped place lies before the first digit, so the value is below half a unit: 0.05
  // to 0 decimals has keep -1 and becomes zero. With keep 0 the first digit still decides, so 0.5
  // becomes 1.
  if (keep < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  if (keep >= static_cast<int>(d.digits.size())) return;
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    // Carries through the nines. For 9.95 to 1 decimal, "995" is cut to "99", turns into "00", and
    // the carry out of the front makes "100" with scale 2, which is 10.
    int i = keep - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
      d.digits[static_cast<std::size_t>(i)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  StripTrailingZeros(d);
}

// The digits before the point, without a sign: "125" with scale 2 gives "12", and "5" with scale 3
// is padded to "500". Values below 1 give an empty string, not "0"; a '0' placeholder supplies
// that zero in CustomPattern::Apply.
std::string IntegerDigits(const Decimal& d) {
  if (d.scale <= 0) return {};
  const auto length = static_cast<std::size_t>(d.scale);
  std::string digits = d.digits.substr(0, std::min(length, d.digits.size()));
  digits.append(length - digits.size(), '0');
  return digits;
}

// `place` 0 is the first digit after the point. Places outside the stored digits read as '0': for
// 0.05 ("5", scale -1) place 0 is '0' and place 1 is '5'.
char FractionDigit(const Decimal& d, int place) {
  const int index = d.scale + place;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

// Puts a comma wherever a multiple of three digits remains: "1234567" becomes "1,234,567". The
// input must be bare integer digits, as a sign or a point would be counted as a digit.
std::string Grouped(std::string_view digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The "G" layout: fixed notation unless the exponent is beyond `maxDigits` or below -4.
std::string GeneralText(const Decimal& d, int maxDigits, char exponentChar) {
  std::string text = d.negative ? "-" : "";
  // Negative zero keeps its sign here and prints as "-0", unlike in FixedText and
  // CustomPattern::Apply.
  if (d.IsZero()) return text + "0";
  const auto length = static_cast<int>(d.digits.size());
  // The scale is one more than the exponent shown, so -3 here means an exponent of -4: 0.0001
  // stays fixed while 0.00001 becomes "1E-05".
  if (d.scale > maxDigits || d.scale < -3) {
    text += d.digits[0];
    if (length > 1) text += "." + d.digits.substr(1);
    const int exponent = d.scale - 1;
    return text +
           fmt::format("{}{}{:02}", exponentChar, exponent < 0 ? '-' : '+', std::abs(exponent));
  }
  // Three fixed layouts: zeros between the point and the digits (0.05), zeros after the digits
  // (500), or the point inside them (12.5).
  if (d.scale <= 0)
    return text + "0." + std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
  if (d.scale >= length)
    return text + d.digits + std::string(static_cast<std::size_t>(d.scale - length), '0');
  return text + d.digits.substr(0, static_cast<std::size_t>(d.scale)) + "." +
         d.digits.substr(static_cast<std::size_t>(d.scale));
}

// Digits needed to read any double (17) or float (9) back; the shortest text switches to
// exponent notation only beyond them.
int RoundTripDigits(const FormatArg& arg, const Decimal& d) {
  return std::max(static_cast<int>(d.digits.size()), arg.kind == Kind::Float ? 9 : 17);
}

// Floating values are rounded by fmt from their exact binary value, not from 15 digits as custom
// patterns are: 2.675 is stored slightly below that, so "F2" gives 2.67 where "0.00" gives 2.68.
// Integers only get zeros appended.
std::string FixedText(const FormatArg& arg, int decimals, bool grouped) {
  std::string text;
  if (IsFloat(arg)) {
    text = arg.kind == Kind::Float
               ? fmt::format("{:.{}f}", static_cast<float>(arg.floatValue), decimals)
               : fmt::format("{:.{}f}", arg.floatValue, decimals);
  } else {
    text = IntegerText(arg);
    if (decimals > 0) text += "." + std::string(static_cast<std::size_t>(decimals), '0');
  }
  const bool negative = text.front() == '-';
  // The sign comes off before grouping, so that Grouped counts digits only, and it returns at the
  // end unless all the digits shown are zero: -0.001 with two decimals prints "0.00".
  if (negative) text.erase(0, 1);
  if (grouped) {
    const std::size_t point = std::min(text.find('.'), text.size());
    text = Grouped(std::string_view(text).substr(0, point)) + text.substr(point);
  }
  const bool shownAsZero = text.find_first_of("123456789") == std::string::npos;
  return (negative && !shownAsZero ? "-" : "") + text;
}

struct StandardFormat {
  char letter;
  int precision;  // -1 when not given
};

// Accepts one letter with up to two digits, which limits the precision to 99. Anything else, such
// as "00" or "km", yields nullopt and is read as a custom pattern by FormatNumber.
std::optional<StandardFormat> ParseStandardFormat(std::string_view format) {
  if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0])) || format.size() > 3)
    return std::nullopt;
  // Keeps "F" (-1, the default precision) apart from "F0" (no decimals).
  int precision = format.size() > 1 ? 0 : -1;
  for (char c : format.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    precision = precision * 10 + (c - '0');
  }
  return StandardFormat{format[0], precision};
}

// A custom numeric pattern ("00", "0.0", "#,##0.##", "0' km'").
class CustomPattern {
 public:
  // Turns the pattern into tokens and counts its placeholders. It adds to the members without
  // resetting them, so it needs a freshly constructed object.
  bool Parse(std::string_view pattern, std::string& error) {
    int pendingCommas = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const char c = pattern[i];
      if (c == '0' || c == '#') {
        AddPlaceholder(c, pendingCommas);
      } else if (c == '.') {
        if (!m_hasPoint) {
          m_hasPoint = true;
          m_scaling += pendingCommas;
          pendingCommas = 0;
          m_tokens.push_back({Token::Point, {}});
        }
      } else if (c == ',') {
        // What a comma means depends on what follows it. Another integer placeholder turns on
        // grouping ("#,##0"), while the point or the end of the pattern makes it a division by
        // 1000 ("0,"). Commas before the first placeholder or after the point are ignored.
        if (!m_hasPoint && m_intCount > 0) ++pendingCommas;
      } else if (c == '\\') {
        if (++i < pattern.size()) AddLiteral(std::string(1, pattern[i]));
      } else if (c == '\'' || c == '"') {
        const std::size_t close = pattern.find(c, i + 1);
        if (close == std::string_view::npos) return Fail(error, "an unclosed quote");
        AddLiteral(std::string(pattern.substr(i + 1, close - i - 1)));
        i = close;
      } else if (c == '%' || c == ';') {
        return Fail(error, "'%' and ';' are not supported in numeric formats");
      } else if ((c == 'E' || c == 'e') && i + 1 < pattern.size() &&
                 (pattern[i + 1] == '+' || pattern[i + 1] == '-' || pattern[i + 1] == '0')) {
        return Fail(error, "exponent notation is not supported in numeric formats");
      } else {
        AddLiteral(std::string(1, c));
      }
    }
    if (!m_hasPoint) m_scaling += pendingCommas;
    return true;
  }

  // Takes its own copy of the number, scales and rounds it, and then lets the tokens pick digits
  // from the result. Rounding has to come after scaling: 12345 with "0,.0" becomes 12.345 and then
  // "12.3".
  std::string Apply(Decimal d) const {
    d.scale -= 3 * m_scaling;
    RoundAwayFromZero(d, m_fracCount);

    std::string intDigits = IntegerDigits(d);
    // Every integer place from the first '0' onwards must be shown: "#00" has 3 places with the
    // first '0' at index 1, so at least 2 digits, and 5 prints as "05".
    const int minInt = m_firstIntZero < 0 ? 0 : m_intCount - m_firstIntZero;
    if (static_cast<int>(intDigits.size()) < minInt)
      intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    std::string fracDigits;
    for (int k = 0; k < m_fracCount; ++k) fracDigits += FractionDigit(d, k);
    // Trailing zeros go until the last '0' placeholder is reached: 1.5 with "0.0##" starts as
    // "500" and ends as "5".
    while (static_cast<int>(fracDigits.size()) > m_lastFracZero + 1 && fracDigits.back() == '0')
      fracDigits.pop_back();
    if (m_grouping) intDigits = Grouped(intDigits);

    // Digits beyond the integer placeholders all go to the first one, as in C#.
    const int extra = static_cast<int>(intDigits.size()) - m_intCount;
    // Tested after rounding, so a negative value that rounds to zero shows no minus.
    std::string text = d.negative && !d.IsZero() ? "-" : "";
    int intIndex = 0;
    int fracIndex = 0;
    for (const Token& token : m_tokens) {
      switch (token.type) {
        case Token::IntDigit: {
          if (m_grouping) {
            // The grouped text goes out whole at the first integer placeholder, and the later ones
            // add nothing.
            if (intIndex == 0) text += intDigits;
          } else if (intIndex == 0 && extra > 0) {
            // 1234 with "00" has extra 2: the first placeholder writes "123" and the second writes
            // "4". When digits are too few, extra is negative and the leading '#' places write
            // nothing.
            text += intDigits.substr(0, static_cast<std::size_t>(extra) + 1);
          } else if (intIndex + extra >= 0) {
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a small index, checked >= 0
            text += intDigits[static_cast<std::size_t>(intIndex + extra)];
          }
          ++intIndex;
          break;
        }
        case Token::Point:
          // A pattern such as ".00" has no integer placeholder, so the integer digits are written
          // in front of the point.
          if (m_intCount == 0) text += intDigits;
          // The point disappears along with the last fraction digit: 3 with "0.##" prints "3".
          if (!fracDigits.empty()) text += '.';
          break;
        case Token::FracDigit:
          if (fracIndex < static_cast<int>(fracDigits.size()))
            text += fracDigits[static_cast<std::size_t>(fracIndex)];
          ++fracIndex;
          break;
        case Token::Literal:
          text += token.text;
          break;
      }
    }
    return text;
  }

 private:
  struct Token {
    enum Type { IntDigit, FracDigit, Point, Literal } type;
    std::string text;
  };

  void AddPlaceholder(char c, int& pendingCommas) {
    if (m_hasPoint) {
      // The index of the last '0' after the point; Apply never trims the fraction below it.
      if (c == '0') m_lastFracZero = m_fracCount;
      ++m_fracCount;
      m_tokens.push_back({Token::FracDigit, {}});
      return;
    }
    if (pendingCommas > 0) m_grouping = true;
    pendingCommas = 0;
    if (c == '0' && m_firstIntZero < 0) m_firstIntZero = m_intCount;
    ++m_intCount;
    m_tokens.push_back({Token::IntDigit, {}});
  }
  void AddLiteral(std::string text) { m_tokens.push_back({Token::Literal, std::move(text)}); }
  static bool Fail(std::string& error, std::string_view reason) {
    error = reason;
    return false;
  }

  std::vector<Token> m_tokens;
  bool m_hasPoint = false;
  bool m_grouping = false;
  int m_scaling = 0;  // commas right before the point: each divides by 1000
  int m_intCount = 0;
  int m_fracCount = 0;
  int m_firstIntZero = -1;
  int m_lastFracZero = -1;
};

// The parsed form of a custom pattern, or null with the error. Screens format the same few
// patterns every frame: each thread keeps the last ones it parsed.
const CustomPattern* ParsedPattern(std::string_view format, std::string& error) {
  struct Parsed {
    std::string format;
    CustomPattern pattern;
    std::string error;
    bool ok = false;
  };
  constexpr std::size_t kKept = 16;
  thread_local std::array<Parsed, kKept> kept;
  thread_local std::size_t used = 0;
  thread_local std::size_t next = 0;
  for (std::size_t k = 0; k < used; ++k) {
    if (kept[k].format != format) continue;
    if (kept[k].ok) return &kept[k].pattern;
    // Patterns that failed are cached too, so a bad one is not parsed again on each call.
    error = kept[k].error;
    return nullptr;
  }
  Parsed& slot = kept[next];
  next = (next + 1) % kKept;
  // `next` is 0 right after the last slot has been filled, which means that all of them are in
  // use.
  used = std::max(used, next == 0 ? kKept : next);
  slot.format.assign(format);
  slot.pattern = CustomPattern();
  slot.error.clear();
  slot.ok = slot.pattern.Parse(format, slot.error);
  if (slot.ok) return &slot.pattern;
  error = slot.error;
  return nullptr;
}

// Tries the forms in order: non-finite values, the empty format, a letter with an optional
// precision, then a custom pattern. A lone letter that is not supported is an error, never literal
// text.
std::optional<std::string> FormatNumber(const FormatArg& arg, std::string_view format,
                                        std::string& error) {
  if (IsFloat(arg) && !std::isfinite(arg.floatValue)) {
    if (std::isnan(arg.floatValue)) return "NaN";
    return arg.floatValue < 0 ? "-Infinity" : "Infinity";
  }
  if (format.empty()) {
    if (!IsFloat(arg)) return IntegerText(arg);
    const Decimal d = ShortestDecimal(arg);
    return GeneralText(d, RoundTripDigits(arg, d), 'E');
  }
  if (const auto standard = ParseStandardFormat(format)) {
    const int precision = standard->precision;
    switch (std::toupper(static_cast<unsigned char>(standard->letter))) {
      case 'R':
      case 'G': {
        const char exponentChar =
            std::isupper(static_cast<unsigned char>(standard->letter)) ? 'E' : 'e';
        // "R", "G" and "G0" all mean the shortest round-trip text; a precision after "R" is
        // ignored.
        if (precision <= 0 || standard->letter == 'R' || standard->letter == 'r')
          return FormatNumber(arg, {}, error);
        Decimal d =
            IsFloat(arg) ? SignificantDecimal(arg, precision) : ParseDecimal(IntegerText(arg));
        // Keeps exactly `precision` digits, because RoundAwayFromZero adds the scale back. It
        // matters for integers, which arrive unrounded: 12345 with "G2" becomes "12" with scale 5
        // and prints as "1.2E+04".
        RoundAwayFromZero(d, precision - d.scale);
        StripTrailingZeros(d);
        return GeneralText(d, precision, exponentChar);
      }
      case 'D': {
        // "D" is for integers only; a floating value leaves the switch and gets the error below.
        if (IsFloat(arg)) break;
        std::string digits = IntegerText(arg);
        const bool negative = digits.front() == '-';
        if (negative) digits.erase(0, 1);
        // The minus is not counted in the width: -5 with "D3" gives "-005".
        if (static_cast<int>(digits.size()) < precision)
          digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        return (negative ? "-" : "") + digits;
      }
      case 'F':
        return FixedText(arg, precision < 0 ? 2 : precision, false);
      case 'N':
        return FixedText(arg, precision < 0 ? 2 : precision, true);
      default:
        break;
    }
    error = fmt::format("the format \"{}\" is not supported for this number", format);
    return std::nullopt;
  }
  const CustomPattern* pattern = ParsedPattern(format, error);
  if (!pattern) return std::nullopt;
  // As in C#: a float keeps 7 significant digits before the pattern rounds it, a double 15.
  const Decimal d = IsFloat(arg) ? SignificantDecimal(arg, arg.kind == Kind::Float ? 7 : 15)
                                 : ParseDecimal(IntegerText(arg));
  return pattern->Apply(d);
}

std::optional<std::string> FormatDate(const DateTime& t, std::string_view format,
                                      std::string& error) {
  const std::string date = fmt::format("{:02}/{:02}/{:04}", t.month, t.day, t.year);
  if (format.empty() || format == "G")
    return fmt::format("{} {:02}:{:02}:{:02}", date, t.hour, t.minute, t.second);
  if (format == "T") return fmt::format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second);
  if (format == "t") return fmt::format("{:02}:{:02}", t.hour, t.minute);
  if (format == "d") return date;
  error = fmt::format("the format \"{}\" is not supported for a date and time", format);
  return std::nullopt;
}

std::optional<std::string> FormatEnum(const FormatArg& arg, std::string_view format,
                                      std::string& error) {
  // Without a name function the number stands in for the name.
  if (format.empty() || format == "G" || format == "g" || format == "F" || format == "f")
    return arg.enumName ? arg.enumName(arg.signedValue) : std::to_string(arg.signedValue);
  if (format == "D" || format == "d") return std::to_string(arg.signedValue);
  error = fmt::format("the format \"{}\" is not supported for an enumeration", format);
  return std::nullopt;
}

// Text, booleans and characters ignore the format; for the other kinds an unsupported one is an
// error.
std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view format,
                                       std::string& error) {
  switch (arg.kind) {
    case Kind::Text:
      return arg.ownedText.empty() ? std::string(arg.text) : arg.ownedText;
    case Kind::Bool:
      return arg.boolValue ? "True" : "False";
    case Kind::Char:
      return std::string(1, arg.charValue);
    case Kind::Date:
      return FormatDate(arg.date, format, error);
    case Kind::Enum:
      return FormatEnum(arg, format, error);
    case Kind::Signed:
    case Kind::Unsigned:
    case Kind::Float:
    case Kind::Double:
      break;
  }
  return FormatNumber(arg, format, error);
}

constexpr int kMaxAlignment = 10000;

// One placeholder's contents (between the braces): index[,alignment][:format].
std::optional<std::string> FormatPlaceholder(std::string_view contents,
                                             std::span<const FormatArg> args, std::string& error) {
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < contents.size() && contents[i] == ' ') ++i;
  };
  auto readNumber = [&](int& value) {
    const std::size_t start = i;
    value = 0;
    // At most six digits are read, so the int cannot overflow. A longer index leaves a digit over
    // and is rejected as an invalid placeholder; a longer alignment is already past kMaxAlignment.
    while (i < contents.size() && std::isdigit(static_cast<unsigned char>(contents[i])) &&
           i - start < 6)
      value = value * 10 + (contents[i++] - '0');
    return i > start;
  };
  int index = 0;
  if (!readNumber(index)) {
    error = fmt::format("\"{{{}}}\" does not start with an argument index", contents);
    return std::nullopt;
  }
  skipSpaces();
  int alignment = 0;
  if (i < contents.size() && contents[i] == ',') {
    ++i;
    skipSpaces();
    const bool left = i < contents.size() && contents[i] == '-';
    if (left) ++i;
    if (!readNumber(alignment) || alignment > kMaxAlignment) {
      error = fmt::format("\"{{{}}}\" has a bad alignment", contents);
      return std::nullopt;
    }
    if (left) alignment = -alignment;
    skipSpaces();
  }
  std::string_view format;
  if (i < contents.size() && contents[i] == ':') {
    // Everything after the colon belongs to the format, including spaces and further colons.
    format = contents.substr(i + 1);
  } else if (i < contents.size()) {
    error = fmt::format("\"{{{}}}\" is not a valid placeholder", contents);
    return std::nullopt;
  }
  if (index >= static_cast<int>(args.size())) {
    error = fmt::format("argument {{{}}} is missing ({} given)", index, args.size());
    return std::nullopt;
  }
  auto text = FormatValue(args[static_cast<std::size_t>(index)], format, error);
  if (!text) return std::nullopt;
  const auto width = static_cast<std::size_t>(std::abs(alignment));
  if (text->size() < width) {
    // A negative alignment pads on the right: 42 gives "   42" for "{0,5}" and "42   " for
    // "{0,-5}". Longer text is never cut.
    const std::string padding(width - text->size(), ' ');
    *text = alignment < 0 ? *text + padding : padding + *text;
  }
  return text;
}

// Logs a format when it is first seen, whatever the problem, so a readout drawn every frame does
// not flood the log. The lock is released before logging.
void ReportBadFormat(std::string_view format, std::string_view problem) {
  static std::mutex mutex;
  static std::unordered_set<std::string> reported;
  {
    std::lock_guard lock(mutex);
    // Texts built at run time could grow the set without end; forgetting them all now and
    // then only means one more message for each.
    if (reported.size() >= 1024) reported.clear();
    if (!reported.emplace(format).second) return;
  }
  Log::Error(fmt::format("Bad text format \"{}\": {}", format, problem));
}

// Converting a double outside the int range is undefined behaviour in C++, so the limits are
// checked before the cast; NaN becomes 0.
int SaturatingInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

DateTime FromTm(const std::tm& tm) {
  // std::tm counts years from 1900 and months from 0.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

namespace detail {

// Always returns text: what cannot be formatted is copied as it stands, and only the first problem
// is reported. "{{" and "}}" give single braces, so "{{0}}" prints "{0}".
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
  // No reserve: readouts format short texts many times a second, which then stay in the
  // string's own buffer; a reserve beyond it would cost an allocation each time.
  std::string out;
  std::string firstProblem;
  auto problem = [&](std::string reason) {
    if (firstProblem.empty()) firstProblem = std::move(reason);
  };
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const bool doubled = i + 1 < format.size() && format[i + 1] == c;
    if (c == '}') {
      if (!doubled) problem(fmt::format("a '}}' without its '{{' at {}", i));
      out += '}';
      i += doubled ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (doubled) {
      out += '{';
      i += 2;
      continue;
    }
    // The first brace of either kind ends the search, so a placeholder's format cannot contain
    // braces, not even quoted ones.
    const std::size_t end = format.find_first_of("{}", i + 1);
    if (end == std::string_view::npos || format[end] == '{') {
      // Unclosed: keep the text up to the next brace (or the end) and go on from there.
      problem(fmt::format("a '{{' without its '}}' at {}", i));
      const std::size_t stop = end == std::string_view::npos ? format.size() : end;
      out.append(format.substr(i, stop - i));
      // Stops at the brace itself, so a placeholder that starts there is still filled: "a {b {0}"
      // with 5 gives "a {b 5".
      i = stop;
      continue;
    }
    std::string error;
    const std::string_view placeholder = format.substr(i, end + 1 - i);
    if (auto text = FormatPlaceholder(placeholder.substr(1, placeholder.size() - 2), args, error)) {
      out += *text;
    } else {
      problem(std::move(error));
      out += placeholder;
    }
    i = end + 1;
  }
  if (!firstProblem.empty()) ReportBadFormat(format, firstProblem);
  return out;
}

}  // namespace detail

DateTime DateTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Fills the caller's struct rather than a buffer shared by the process, so threads asking for
  // the time together do not overwrite each other's result.
  localtime_r(&now, &tm);
  return FromTm(tm);
}

DateTime DateTime::UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return FromTm(tm);
}

double RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return value;
  // Halving a tie leaves a fraction of .25 or .75, so std::round meets no tie of its own: 2.5
  // gives 1.25, 1, then 2, and 3.5 gives 1.75, 2, then 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

// NaN and infinities pass through the rounding unchanged and are settled by SaturatingInt: 0 for
// NaN, the nearest int limit for the rest.
int RoundHalfToEvenToInt(double value) { return SaturatingInt(RoundHalfToEven(value)); }

// Drops the fraction towards zero, so -2.9 gives -2.
int TruncateToInt(double value) { return SaturatingInt(value); }

}  // namespace engine
