/*
 * Pins the text that Format must give for strings with numbered placeholders, widths and format
 * codes, and the results of the rounding helpers beside it. Small types with their own ToString,
 * and one without, feed the enumeration and object cases. The tests compare calls with literal
 * texts or walk a table of cases. Those for bad formats also read the log through LogCapture and
 * add a run number to each text, so that a repeated run still finds its message.
 */
#include "engine/core/TextFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace format_fixture {

// Stand-ins for the game's enumerations, which bring their own ToString.
enum class PenaltyType { None = 0, PASSED_STATION = 1, MISSED_STATION = 2 };
// Stands in the enumeration's own namespace, where argument-dependent lookup can find it from code
// in another namespace.
inline std::string_view ToString(PenaltyType type) {
  switch (type) {
    case PenaltyType::None:
      return "None";
    case PenaltyType::PASSED_STATION:
      return "PASSED_STATION";
    case PenaltyType::MISSED_STATION:
      return "MISSED_STATION";
  }
  // Reached only by a value cast from outside the three enumerators. The switch has no default, so
  // a compiler can warn when a new enumerator is left out.
  return "?";
}

// An unscoped enumeration converts to int by itself, so it could be taken for a number; the case
// with MaskType expects the name, not 3.
enum ReplacementType { BodySkin = 0, MaskType = 3 };
inline const char* ToString(ReplacementType type) {
  return type == MaskType ? "MaskType" : "BodySkin";
}

// The value 4 differs from A's position 0, so the expected text shows that the value itself was
// printed.
enum class Unnamed { A = 4 };

struct Waypoint {
  int id;
};
// Returns an owning string, unlike the two above, so a caller must keep the temporary alive while
// it uses the text.
inline std::string ToString(const Waypoint& point) { return "point#" + std::to_string(point.id); }

}  // namespace format_fixture

namespace engine {

using format_fixture::PenaltyType;

TEST(TextFormat, FillsTheGamesMessageFormats) {
  EXPECT_EQ(Format("{0}/{1}", 2, 5), "2/5");
  EXPECT_EQ(Format("{0}%", 75), "75%");
  EXPECT_EQ(Format("{0}{1}", "X", 3), "X3");
  EXPECT_EQ(Format("{0}{1}", "", 0), "0");
  EXPECT_EQ(Format("{0}.{1:00}", 4, 12), "4.12");
  EXPECT_EQ(Format("{0:00}.{1:00} {2:00}", 9, 5, 3), "09.05 03");
  EXPECT_EQ(Format("{0}m {1}s", 9, 59), "9m 59s");
  EXPECT_EQ(Format(": -{0} XP", 150), ": -150 XP");
  EXPECT_EQ(Format("{0} {1}", 90, "km/h"), "90 km/h");
  EXPECT_EQ(Format("#Station.{0}", std::uint16_t{7}), "#Station.7");
  // 65535 is the largest std::uint16_t; read as a signed 16-bit number it would show as -1.
  EXPECT_EQ(Format("Can't find station with id {0}", std::uint16_t{65535}),
            "Can't find station with id 65535");
  EXPECT_EQ(Format("money to add: {0} total: {1}, spawned: {2}, mult: {3}", 1234, 56, 80, 0.7f),
            "money to add: 1234 total: 56, spawned: 80, mult: 0.7");
  EXPECT_EQ(Format("Can't find {0} point in point {1}\ntotalDistance = {2}, distance = {3}", "next",
                   17, 123.5f, 500.0f),
            "Can't find next point in point 17\ntotalDistance = 123.5, distance = 500");
  // Booleans are expected with a capital letter, not as the 1 and 0 that C++ streams give by
  // default.
  EXPECT_EQ(Format("boughtStateIsNull: {0} isBought: {1}", true, false),
            "boughtStateIsNull: True isBought: False");
}

TEST(TextFormat, ZeroPaddedFormatsRoundHalvesAwayFromZero) {
  struct Case {
    const char* format;
    double value;
    const char* expected;
  };
  // 2.5 gives 03 and -2.5 gives -03, since halves move away from zero. -0.4 rounds to zero and
  // loses its sign. A # shows no digit for a plain zero, so 0 gives an empty text. In 00-00 the
  // digits of 1234 spread around the dash as 12-34.
  const Case cases[] = {
      {"{0:00}", 5.6, "06"},
      {"{0:00}", 85.4, "85"},
      {"{0:00}", 2.5, "03"},
      {"{0:00}", 3.5, "04"},
      {"{0:00}", 0.49, "00"},
      {"{0:00}", 123.0, "123"},
      {"{0:00}", -5.6, "-06"},
      {"{0:00}", -2.5, "-03"},
      {"{0:00}", -0.4, "00"},
      {"{0:00}", 99.5, "100"},
      {"{0:000}", 7.0, "007"},
      {"{0:0}", 0.0, "0"},
      {"{0:0.0}", 2.25, "2.3"},
      {"{0:0.0}", 0.05, "0.1"},
      {"{0:0.0}", 3.0, "3.0"},
      {"{0:0.00}", 1.005, "1.01"},  // 15 significant digits first, as C# does
      {"{0:0.00}", 2.675, "2.68"},
      {"{0:0.00}", -0.004, "0.00"},
      {"{0:0.##}", 2.0, "2"},
      {"{0:0.##}", 2.5, "2.5"},
      {"{0:#.0}", 0.5, ".5"},
      {"{0:#}", 0.0, ""},
      {"{0:#,##0}", 1234567.0, "1,234,567"},
      {"{0:00-00}", 1234.0, "12-34"},
      {"{0:0' km/h'}", 60.0, "60 km/h"},
      {"{0:0\\%}", 5.0, "5%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " with double " << c.value;
    // Each row must hold for both types. The float nearest to 1.005 is about 1.004999995, just
    // below the half, and must still show as 1.01.
    EXPECT_EQ(Format(c.format, static_cast<float>(c.value)), c.expected)
        << c.format << " with float " << c.value;
  }
  // Speeds in km/h as the displays show them, from the float the train holds.
  EXPECT_EQ(Format("{0:00}", 5.6f), "06");
  EXPECT_EQ(Format("{0:00}", 0.1f + 0.2f), "00");
  EXPECT_EQ(Format("{0:000}", 7), "007");
  // The sign is not counted among the digits, so -7 still gets its leading zero.
  EXPECT_EQ(Format("{0:00}", -7), "-07");
  EXPECT_EQ(Format("{0:0}", 4), "4");
}

TEST(TextFormat, FloatsUseTheShortestRoundTripText) {
  EXPECT_EQ(Format("{0}", 0.5f), "0.5");
  EXPECT_EQ(Format("{0}", 2.0f), "2");
  EXPECT_EQ(Format("{0}", 1.25), "1.25");
  EXPECT_EQ(Format("{0}", 0.1f), "0.1");  // the float's own digits, not the double's
  // The same third needs eight digits to be read back as a float and sixteen as a double.
  EXPECT_EQ(Format("{0}", 1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(Format("{0}", 1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(Format("{0}", -12.75), "-12.75");
  EXPECT_EQ(Format("{0}", 1500000.0f), "1500000");
  EXPECT_EQ(Format("{0}", 0.0001), "0.0001");
  // One place further than 0.0001 the text changes to an exponent, with a sign and at least two
  // digits.
  EXPECT_EQ(Format("{0}", 0.00001), "1E-05");
  EXPECT_EQ(Format("{0}", 1.5e20), "1.5E+20");
  EXPECT_EQ(Format("{0:G}", 2.5f), "2.5");
  // The sign of a negative zero is kept here, while the zero patterns drop it.
  EXPECT_EQ(Format("{0}", -0.0f), "-0");
  EXPECT_EQ(Format("{0}", std::numeric_limits<float>::quiet_NaN()), "NaN");
  // An infinity has no digits to place, so the pattern must not affect its text.
  EXPECT_EQ(Format("{0:00}", -std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(TextFormat, StandardNumericFormats) {
  EXPECT_EQ(Format("{0:F1}", 2.26f), "2.3");
  EXPECT_EQ(Format("{0:F1}", 7), "7.0");
  // F without a number means two decimals.
  EXPECT_EQ(Format("{0:F}", 3.14159), "3.14");
  EXPECT_EQ(Format("{0:F0}", 12.7), "13");
  EXPECT_EQ(Format("{0:F1}", -0.04), "0.0");
  EXPECT_EQ(Format("{0:N0}", 1234567), "1,234,567");
  EXPECT_EQ(Format("{0:N2}", -1234.5), "-1,234.50");
  EXPECT_EQ(Format("{0:D3}", 7), "007");
  EXPECT_EQ(Format("{0:D3}", -7), "-007");
  // Three significant digits of 1234.5 are 1.23, and its exponent 3 is not below the precision 3,
  // so the exponent form is used.
  EXPECT_EQ(Format("{0:G3}", 1234.5), "1.23E+03");
  EXPECT_EQ(Format("{0:G}", 42), "42");
  // The magnitude 9223372036854775808 does not fit std::int64_t, so negating the value before
  // printing would overflow.
  EXPECT_EQ(Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(Format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(Format("{0}", std::uint8_t{200}), "200");  // a byte is a number, not a character
  EXPECT_EQ(Format("{0}{1}", 'T', 'X'), "TX");
}

TEST(TextFormat, EnumerationsShowTheirNames) {
  EXPECT_EQ(Format("#Penalty.{0:G}", PenaltyType::PASSED_STATION), "#Penalty.PASSED_STATION");
  EXPECT_EQ(Format("Cant find train data for {0}!", PenaltyType::None),
            "Cant find train data for None!");
  EXPECT_EQ(Format("Can't find customization item with type {0:G} and id {1}",
                   format_fixture::MaskType, -12),
            "Can't find customization item with type MaskType and id -12");
  // D asks for the number, even where the enumeration has a name for it.
  EXPECT_EQ(Format("{0:D}", PenaltyType::MISSED_STATION), "2");
  EXPECT_EQ(Format("{0:G}", format_fixture::Unnamed::A), "4");  // no ToString: the value
  EXPECT_EQ(Format("at {0}", format_fixture::Waypoint{9}), "at point#9");
}

TEST(TextFormat, DatesAndTimes) {
  // Month, day, hour and minute have one digit each, so a missing leading zero would show in the
  // texts below.
  const DateTime received{2024, 3, 7, 8, 9, 10};
  EXPECT_EQ(Format("[{0:T}] {1}", received, "Route loaded"), "[08:09:10] Route loaded");
  // The same G means date and time for a DateTime and leaves a string as it is.
  EXPECT_EQ(Format("[{0:G}] [{1:G}] {2}", received, "Error", "boom"),
            "[03/07/2024 08:09:10] [Error] boom");
  EXPECT_EQ(Format("{0}", DateTime{1999, 12, 31, 23, 59, 59}), "12/31/1999 23:59:59");
  EXPECT_EQ(Format("{0:t} {0:d}", received), "08:09 03/07/2024");

  // The current time has no fixed text, so only ranges are checked; the year check needs a system
  // clock set to 2024 or later.
  const DateTime now = DateTime::Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.month >= 1 && now.month <= 12);
}

TEST(TextFormat, AlignmentAndLiteralBraces) {
  // Doubled braces stand for single ones: {{ gives {, then {0} gives 5, and the last two give }.
  EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
  EXPECT_EQ(Format("{{0}} {0}", 1), "{0} 1");
  // A positive width pads in front and a negative one behind: ab gets three blanks for 5, cd two
  // for 4.
  EXPECT_EQ(Format("[{0,5}|{1,-4}]", "ab", "cd"), "[   ab|cd  ]");
  // The number format acts before the width: 7 becomes 07, then two blanks fill it to four.
  EXPECT_EQ(Format("[{0,4:00}]", 7), "[  07]");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
  EXPECT_EQ(Format("{0}", static_cast<const char*>(nullptr)), "");
}

TEST(TextFormat, BadFormatsKeepTheFaultyPartAndLogOnce) {
  struct Case {
    const char* format;
    const char* expected;
  };
  // The arguments are 1 and 2, and valid parts are filled around the faulty one: in "{0 and {1}"
  // the unclosed {0 stays and {1} becomes 2.
  const Case cases[] = {
      {"{0} of {3}", "1 of {3}"}, {"Total {0", "Total {0"},
      {"{0 and {1}", "{0 and 2"}, {"stray } then {0}", "stray } then 1"},
      {"{x} {0}", "{x} 1"},       {"{0:Q}", "{0:Q}"},
      {"{0:0%} {1}", "{0:0%} 2"}, {"{1:T}", "{1:T}"},
      {"{0,x}", "{0,x}"},         {"{}", "{}"},
  };
  // Each format is reported once per process; a run number in the text keeps the check valid
  // when the test is repeated in one process.
  static int run = 0;
  const std::string tag = " #" + std::to_string(++run);
  for (const Case& c : cases) {
    const std::string format = c.format + tag;
    LogCapture capture;
    EXPECT_EQ(Format(format, 1, 2), c.expected + tag) << format;
    // The second call must give the same text but add no message.
    EXPECT_EQ(Format(format, 1, 2), c.expected + tag) << format;
    // Stops the test on a wrong count, because the lines below read the first message.
    ASSERT_EQ(capture.Messages().size(), 1u) << format;
    EXPECT_EQ(capture.Messages()[0].level, LogLevel::Error);
    EXPECT_NE(capture.Messages()[0].text.find(format), std::string::npos)
        << capture.Messages()[0].text;
  }
  LogCapture capture;
  EXPECT_EQ(Format("{0:00}" + tag, PenaltyType::None), "{0:00}" + tag);  // names take no digits
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Bad text format \"{0:00}" + tag +
                                   "\": the format \"00\" is not supported for an enumeration"));
  EXPECT_EQ(Format("Missing {2}" + tag, 1), "Missing {2}" + tag);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Bad text format \"Missing {2}" + tag +
                                                    "\": argument {2} is missing (1 given)"));
}

// Parsed patterns are kept for reuse: many patterns in turn, more than are kept, and the same
// bad pattern in several texts must still each give their own result.
TEST(TextFormat, ManyCustomPatternsInTurnKeepTheirOwnMeaning) {
  for (int round = 0; round < 3; ++round) {
    for (int zeros = 1; zeros <= 24; ++zeros) {
      const std::string pattern(static_cast<std::size_t>(zeros), '0');
      EXPECT_EQ(Format("{0:" + pattern + "}", 7), std::string(zeros - 1, '0') + "7");
      // 2.25 is exact in a float, so this is a true half and rounds up; three zeros give 002.3.
      EXPECT_EQ(Format("{0:" + pattern + ".0}", 2.25f), std::string(zeros - 1, '0') + "2.3");
    }
  }
  static int run = 0;
  const std::string tag = " %" + std::to_string(++run);
  LogCapture capture;
  for (const char* text : {"a", "b"}) {
    // Both texts share the faulty placeholder but differ after it, so the log must name each whole
    // text.
    const std::string format = std::string("{0:0%} ") + text + tag;
    EXPECT_EQ(Format(format, 5), format);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error,
        "Bad text format \"" + format + "\": '%' and ';' are not supported in numeric formats"));
  }
}

TEST(TextFormat, HalvesToEvenAndTruncationAreSeparateHelpers) {
  struct Case {
    double value;
    int toEven;
    int truncated;
  };
  // 2.5 goes to the even 2 and 3.5 to the even 4, while truncation cuts toward zero, so -2.9 gives
  // -2. 1e10 is beyond int and is held at the limit, where a plain cast would be undefined.
  const Case cases[] = {
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-2.5, -2, -2},
      {-3.5, -4, -3},
      {0.5, 0, 0},
      {2.4, 2, 2},
      {2.6, 3, 2},
      {-2.9, -3, -2},
      {252.5, 252, 252},
      {4.5, 4, 4},  // the cab's speed bar: 22.5 km/h / 100 x 20 shows 20 km/h worth
      {1e10, INT_MAX, INT_MAX},
      {-1e10, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfToEvenToInt(c.value), c.toEven) << c.value;
    EXPECT_EQ(TruncateToInt(c.value), c.truncated) << c.value;
  }
  EXPECT_EQ(RoundHalfToEvenToInt(22.5f / 100.0f * 20.0f), 4);
  EXPECT_EQ(TruncateToInt(std::nan("")), 0);
  // -0.0 compares equal to 0.0, so this does not check the sign of the result.
  EXPECT_EQ(RoundHalfToEven(-0.5), 0.0);
  // 1e300 has no fraction and fits no integer type, so the rounding cannot go through one.
  EXPECT_EQ(RoundHalfToEven(1e300), 1e300);
  // The text formats round the other way: the same 2.5 shows as "03".
  EXPECT_EQ(Format("{0:00}", 2.5), "03");
}

}  // namespace engine
