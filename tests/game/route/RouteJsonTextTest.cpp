/*
 * Checks the quick route reader against nlohmann::json, which serves as the reference for every
 * text the quick one accepts. Hand-written texts pin down what must be read and what must be
 * refused, both for whole values and for files split into type and pointJson records. A saved
 * route is then damaged at random, where refusing is fine but a differing result fails. The shared
 * helpers take a flag that says whether refusal counts as a failure.
 */
#include "game/route/RouteJsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "engine/assets/JsonText.h"
#include "game/route/JsonRoute.h"
#include "game/route/StationStart.h"
#include "tests/game/route/LineBuilder.h"

namespace route_tests {
namespace {

using ::Point;
using Kovrail::RouteJsonText;

// Same value, and the same kind of value all the way down (1, 1u and 1.0 compare equal).
bool Identical(const nlohmann::json& a, const nlohmann::json& b) {
  // Has to come before the value comparison: nlohmann::json calls the integer 1 and the float 1.0
  // equal, although a reader that swapped them would change how the value is written back.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Objects keep their members sorted by key, so walking both in step pairs equal keys whatever
    // their order in the text. The size check above keeps jt from running past the end.
    for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
      if (it.key() != jt.key() || !Identical(*it, *jt)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Identical(a[i], b[i])) return false;
    return true;
  }
  // The dump comparison separates what == cannot: 0.0 equals -0.0, but they print as 0.0 and -0.0.
  return a == b && a.dump() == b.dump();
}

// Whatever the quick reader takes, the general reader reads the same; what it refuses is
// either invalid or left to the general reader.
void ExpectAgreement(const std::string& text, bool quickMustRead) {
  SCOPED_TRACE(text);
  nlohmann::json quick;
  const bool read = RouteJsonText::TryParse(text, quick);
  if (quickMustRead) {
    EXPECT_TRUE(read);
  }
  nlohmann::json general;
  bool valid = true;
  // Catches the base exception because the general reader reports a number such as 1e400 as
  // out_of_range, not as parse_error.
  try {
    general = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    valid = false;
  }
  // A refusal ends the check here, valid text or not; only an accepted text must be valid and give
  // an identical value.
  if (!read) return;
  ASSERT_TRUE(valid);
  EXPECT_TRUE(Identical(quick, general)) << quick.dump() << " vs " << general.dump();
}

TEST(RouteJsonText, ReadsPlainJsonExactlyAsTheGeneralReader) {
  // Includes the edges of the integer ranges, 2^64 - 1 and -2^63, which must stay integers, and a
  // repeated key, where the general reader keeps the last value, 2.
  for (const char* text :
       {"{}", "[]", " {\"a\" : [1, -2, 3.5, -0, -0.0, 1e3, 2E-2, 0.1, 18446744073709551615]} ",
        "{\"Position\":{\"x\":10.5,\"y\":-2.0,\"z\":340.25},\"Id\":17,\"NextPoint\":18}",
        "{\"s\":\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\",\"t\":true,\"f\":false,\"n\":null}",
        "{\"k\":1,\"k\":2}", "[[[]],{}]", "-9223372036854775808", "\"text\"", "3.4028235e38"})
    ExpectAgreement(text, true);
}

TEST(RouteJsonText, LeavesEverythingElseToTheGeneralReader) {
  for (const char* text : {"",
                           " ",
                           "{",
                           "{\"a\":}",
                           "{\"a\" 1}",
                           "[1,]",
                           "{\"a\":1,}",
                           "01",
                           "+1",
                           ".5",
                           "1.",
                           "1e",
                           "-",
                           "tru",
                           "nul",
                           "[1] x",
                           "\"\\u0041\"",
                           "\"caf\xc3\xa9\"",
                           "\"\xff\"",
                           "\"a\tb\"",
                           "18446744073709551616",
                           "-9223372036854775809",
                           "1e400",
                           "\xef\xbb\xbf{}",
                           "{'a':1}"}) {
    SCOPED_TRACE(text);
    nlohmann::json out;
    EXPECT_FALSE(RouteJsonText::TryParse(text, out));
  }
  // Well-formed arrays nested one level deeper than kMaxDepth, so the depth alone is the reason to
  // refuse.
  std::string deep(engine::JsonText::kMaxDepth + 1, '[');
  deep += std::string(engine::JsonText::kMaxDepth + 1, ']');
  nlohmann::json out;
  EXPECT_FALSE(RouteJsonText::TryParse(deep, out));
}

// A file read record by record holds exactly the records the general reader finds in it.
void ExpectSameRecords(const std::string& text, bool quickMustRead) {
  SCOPED_TRACE(text);
  std::vector<Point> records;
  const bool read = RouteJsonText::TryParseRecords(text, records);
  if (quickMustRead) {
    EXPECT_TRUE(read);
  }
  if (!read) return;
  nlohmann::json general;
  ASSERT_NO_THROW(general = nlohmann::json::parse(text));
  ASSERT_TRUE(general.is_object());
  // One member here and two in each record below prove that the record reader dropped nothing
  // silently.
  ASSERT_EQ(general.size(), 1u);
  const nlohmann::json& points = general.at("points");
  ASSERT_EQ(points.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(points[i].size(), 2u);
    EXPECT_EQ(points[i].at("type"), records[i].type);
    EXPECT_EQ(points[i].at("pointJson"), records[i].pointJson);
  }
}

TEST(RouteJsonText, ReadsOnlyPlainRecordFilesRecordByRecord) {
  ExpectSameRecords("{\"points\": []}", true);
  ExpectSameRecords(" { \"points\" : [ { \"pointJson\" : \"{}\" , \"type\" : \"A\\\"B\" } ] } ",
                    true);
  // Each text departs from the plain layout in some way: an extra member, other top-level keys, a
  // missing or repeated field, a type that is not a string, or an element that is not an object.
  for (const char* text :
       {"{\"points\": [], \"x\": 1}", "{\"type\": \"Kovrail.JsonRoute\", \"fields\": {}}",
        "{\"points\": [{\"type\": \"A\"}]}", "{\"points\": [{\"type\": \"A\", \"type\": \"B\"}]}",
        "{\"points\": [{\"type\": \"A\", \"pointJson\": \"{}\", \"x\": 0}]}",
        "{\"points\": [{\"type\": 1, \"pointJson\": \"{}\"}]}", "{\"points\": [42]}"}) {
    SCOPED_TRACE(text);
    std::vector<Point> records;
    EXPECT_FALSE(RouteJsonText::TryParseRecords(text, records));
  }
}

// Damaged copies of a real route file: the quick reader never reads one differently.
TEST(RouteJsonText, AgreesWithTheGeneralReaderOnDamagedRouteFiles) {
  LineBuilder line;
  // Points lie at z = 7, 9.5, 12 and 14.5; x = 0.1f has no exact binary form, so the saved text
  // also carries a rounded fraction.
  line.Straight(4, 2.5f, {0.1f, -3, 7});
  line.Make<Kovrail::StationStart>(2).StationId = 12;
  Kovrail::JsonRoute route;
  route.Save(line.Build());
  const std::string file = route.ToText();
  ExpectAgreement(file, true);
  ExpectSameRecords(file, true);
  for (const auto& record : route._savedPoints) ExpectAgreement(record.pointJson, true);

  // The fixed seed, with plain % instead of a library distribution, repeats the same choices on
  // every run and platform.
  std::mt19937 random(20240601);
  // JSON punctuation, digits and the letters of true, false and null keep many edits close to
  // valid; 0x7f and a lone UTF-8 lead byte test the character checks.
  const std::string alphabet = "{}[]\",:\\ -+.0123456789eEtrufalsn\x7f\xc3";
  for (int round = 0; round < 3000; ++round) {
    // Odd rounds damage the whole file, even ones record 0 or 2: round 4 gives 0, round 6 gives 2.
    std::string damaged = round % 2 ? file : route._savedPoints[round % 4].pointJson;
    const int edits = 1 + static_cast<int>(random() % 3);
    // Erasing can empty the text, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !damaged.empty(); ++e) {
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          damaged[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          damaged.erase(at, 1);
          break;
        default:
          damaged.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
      }
    }
    ExpectAgreement(damaged, false);
    // Even rounds hold a single point's JSON, not a record file, so only odd rounds are split into
    // records.
    if (round % 2) ExpectSameRecords(damaged, false);
  }
}

}  // namespace
}  // namespace route_tests
