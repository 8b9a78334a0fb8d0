#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// A calendar date and a time of day, without a time zone, as the game shows clock times.
struct DateTime {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;

  static DateTime Now();     // local time
  static DateTime UtcNow();  // coordinated universal time

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

namespace detail {

// One argument of Format, kept without copying strings.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, Text, Date, Enum };
  using EnumNamer = std::string (*)(std::int64_t);

  Kind kind = Kind::Text;
  std::int64_t signedValue = 0;  // also the value of an enumerator
  std::uint64_t unsignedValue = 0;
  double floatValue = 0.0;  // a float is held exactly in a double
  bool boolValue = false;
  char charValue = 0;
  std::string_view text;
  std::string ownedText;  // a class type's ToString result
  DateTime date;
  EnumNamer enumName = nullptr;  // null when the enumeration has no ToString
};

// ToString(value) found by argument-dependent lookup, giving anything a std::string can be
// built from (std::string, std::string_view, const char*).
template <class T>
concept HasToString = requires(const T& value) {
  std::string(ToString(value));
};

template <class T>
FormatArg MakeFormatArg(const T& value) {
  FormatArg arg;
  if constexpr (std::is_same_v<T, bool>) {
    arg.kind = FormatArg::Kind::Bool;
    arg.boolValue = value;
  } else if constexpr (std::is_same_v<T, char>) {
    arg.kind = FormatArg::Kind::Char;
    arg.charValue = value;
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    arg.kind = FormatArg::Kind::Signed;
    arg.signedValue = value;
  } else if constexpr (std::is_integral_v<T>) {
    arg.kind = FormatArg::Kind::Unsigned;
    arg.unsignedValue = value;
  } else if constexpr (std::is_same_v<T, float>) {
    arg.kind = FormatArg::Kind::Float;
    arg.floatValue = value;
  } else if constexpr (std::is_floating_point_v<T>) {
    arg.kind = FormatArg::Kind::Double;
    arg.floatValue = static_cast<double>(value);
  } else if constexpr (std::is_enum_v<T>) {
    arg.kind = FormatArg::Kind::Enum;
    arg.signedValue = static_cast<std::int64_t>(value);
    if constexpr (HasToString<T>)
      arg.enumName = [](std::int64_t v) { return std::string(ToString(static_cast<T>(v))); };
  } else if constexpr (std::is_same_v<T, DateTime>) {
    arg.kind = FormatArg::Kind::Date;
    arg.date = value;
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    arg.text = value ? std::string_view(value) : std::string_view();  // null shows as nothing
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    arg.text = std::string_view(value);
  } else {
    static_assert(HasToString<T>,
                  "Format takes numbers, text, enumerations, DateTime, or a "
                  "type with a ToString(value) found by argument lookup");
    arg.ownedText = std::string(ToString(value));
  }
  return arg;
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

}  // namespace detail

// Fills a composite format the way the game's messages are written:
//   {index[,alignment][:format]}   "{{" and "}}" are literal braces.
// Numbers use invariant culture ('.' decimal point, ',' group separator):
//   no format, G, R  integers in decimal; floats as the shortest text that reads back to the
//                    same float or double (0.5, 2, 1.25; 1E-05 below 0.0001)
//   D<n>             integers with at least n digits
//   F<n>, N<n>       n decimals (2 by default), N with group separators; the exact binary
//                    value is rounded, halves to even
//   custom           '0' (digit or zero), '#' (digit if any), '.', ',' (groups), literal text,
//                    quotes and '\' escapes: "00", "000", "0.0", "0.00", "#,##0". As in C#, a
//                    float is first rounded to 7 significant digits (a double to 15), then to
//                    the pattern's decimals with halves AWAY FROM ZERO (2.5 -> "03" with "00").
// A negative value that rounds to zero shows no sign with F, N and custom formats.
// Enumerations show the name from ToString(value) (found by argument lookup) with no format,
// G or F, and their integer with D; without a ToString they show the integer.
// DateTime: G or none "MM/dd/yyyy HH:mm:ss", T "HH:mm:ss", t "HH:mm", d "MM/dd/yyyy".
// bool shows "True"/"False"; text, char and bool ignore a format.
// A bad format (an argument index out of range, an unclosed or stray brace, a format a value
// does not support) never throws: the faulty part stays in the text as written, and an error
// is logged once per format text. Safe to call from any thread.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<detail::FormatArg, sizeof...(Args)> packed{detail::MakeFormatArg(args)...};
  return detail::FormatArgs(format, packed);
}

// Number conversions the game states apart from text formatting. (The custom "00" formats
// above round halves away from zero; these do not.)

// The nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfToEven(double value);
// The same, as an int; saturates at the int range, NaN gives 0.
int RoundHalfToEvenToInt(double value);
// Drops the fraction (toward zero: 2.9 -> 2, -2.9 -> -2); saturates at the int range, NaN
// gives 0, where a plain cast would be undefined.
int TruncateToInt(double value);

}  // namespace engine
