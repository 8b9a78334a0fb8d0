/*
 * Feeds ReadDescription a sound description and variants of it with one fault each. The text is
 * kept as a list of lines, so a test swaps an entry, joins the list again and knows which line
 * number the error must carry. The parameterised suite covers faults confined to one line, while
 * the plain tests cover defaults, a fault that depends on two entries, and a case that looks like
 * an overlap but isn't.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/linec/LineDescription.h"

namespace {

// A small sound line, one entry per line of text, so that a case can swap one line and
// expect the fault to be reported on it.
std::vector<std::string> GoodLines() {
  return {
      R"({"name": "Test", "title": "#Line.9", "length": 2000,)",
      R"( "turnarounds": [{"end": "start"}, {"end": "end"}],)",
      R"( "stations": [)",
      R"(  {"id": 1, "name": "#Station.1", "at": 300, "spawn": {"track": 1}},)",
      R"(  {"id": 2, "name": "#Station.2", "at": 1700, "side": "right", "terminus": 1}],)",
      R"( "curves": [{"from": 600, "length": 300, "radius": 400, "turn": "left"}],)",
      R"( "gradients": [{"from": 500, "length": 400, "grade": -20}],)",
      R"( "speedCodes": [{"track": 1, "from": 0, "to": 1000, "code": "ALS60"},)",
      R"(   {"track": 2, "from": 500, "to": 2000, "code": "ALS80"}]})",
  };
}

// Every entry ends in a line break, the last one too, which keeps list positions and line numbers
// in step.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(LineDescription, ReadsASoundDescription) {
  std::vector<linec::DescriptionError> errors;
  auto line = linec::ReadDescription(Join(GoodLines()), errors);
  ASSERT_TRUE(line) << (errors.empty() ? "" : errors[0].reason);
  ASSERT_EQ(line->stations.size(), 2u);
  EXPECT_EQ(line->stations[0].stopMark, 106.0);  // platform length less 4 m
  // Station 1 names no side and gets the left one by default.
  EXPECT_TRUE(line->stations[0].leftSide);
  EXPECT_FALSE(line->stations[1].leftSide);
  EXPECT_EQ(line->stations[1].terminus, 1);
  EXPECT_EQ(line->speedCodes[1].code, 32);
  // The description lists no trains, so this is the default.
  EXPECT_EQ(line->trains, (std::vector<int>{0, 1}));
}

struct BadCase {
  const char* what;
  int line;  // 1-based line that `replacement` takes the place of
  std::string replacement;
  const char* reason;  // part of the expected message
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadDescription : public testing::TestWithParam<BadCase> {};

TEST_P(BadDescription, IsRefusedAtTheLineOfTheFault) {
  const BadCase& c = GetParam();
  std::vector<std::string> lines = GoodLines();
  lines[c.line - 1] = c.replacement;
  std::vector<linec::DescriptionError> errors;
  auto line = linec::ReadDescription(Join(lines), errors);
  EXPECT_FALSE(line);
  ASSERT_FALSE(errors.empty());
  // One fault may bring further errors, so others are tolerated. At least one must contain the
  // expected reason, and each that does must carry the line of the swapped entry.
  bool found = false;
  for (const auto& error : errors)
    if (error.reason.find(c.reason) != std::string::npos) {
      found = true;
      EXPECT_EQ(error.line, c.line) << error.reason;
    }
  EXPECT_TRUE(found) << "first error: " << errors[0].reason;
}

// Each case breaks one rule by its numbers. The platform at 750 covers 695 to 805, inside the
// curve from 600 to 900; the second curve starts at 800, before the first ends at 900; the second
// code starts at 900 while the first runs to 1000. NotJson drops a closing brace, so the parser
// stops at the bracket on that same line. The last argument turns `what` into the test's name, so
// it may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadDescription,
    testing::Values(
        BadCase{"StopMarkTooEarly", 4,
                R"(  {"id": 1, "name": "#Station.1", "at": 300, "stopMark": 60},)",
                "outside its 110 m platform"},
        BadCase{"StopMarkBeyondPlatform", 4,
                R"(  {"id": 1, "name": "#Station.1", "at": 300, "stopMark": 111},)",
                "the stop mark of station 1"},
        BadCase{
            "OverlappingCurves", 6,
            R"( "curves": [{"from": 600, "length": 300, "radius": 400, "turn": "left"}, {"from": 800, "length": 100, "radius": 400, "turn": "right"}],)",
            "overlaps"},
        BadCase{"OverlappingCodesOnOneTrack", 9,
                R"(   {"track": 1, "from": 900, "to": 2000, "code": "ALS80"}]})", "overlaps"},
        BadCase{"PlatformOnACurve", 5,
                R"(  {"id": 2, "name": "#Station.2", "at": 750, "terminus": 1}],)",
                "lies on the curve"},
        BadCase{"DuplicateStationId", 5,
                R"(  {"id": 1, "name": "#Station.1", "at": 1700, "terminus": 1}],)",
                "station id 1 is used twice"},
        BadCase{"NameNotTheStationKey", 5,
                R"(  {"id": 2, "name": "Second", "at": 1700, "terminus": 1}],)",
                "must be the key \"#Station.2\""},
        BadCase{"UnknownCode", 9, R"(   {"track": 2, "from": 500, "to": 2000, "code": "ALS90"}]})",
                "unknown code \"ALS90\""},
        BadCase{
            "UndescribedScenery", 4,
            R"(  {"id": 1, "name": "#Station.1", "at": 300, "spawn": {"track": 1, "scenery": 4}},)",
            "tunnel scenery 4 is not described"},
        BadCase{"TightCurve", 6,
                R"( "curves": [{"from": 600, "length": 300, "radius": 30, "turn": "left"}],)",
                "radius must be at least"},
        BadCase{"NotJson", 7, R"( "gradients": [{"from": 500, "length": 400, "grade": -20],)",
                "not JSON"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.what; });

// Without a loop behind it, a spawn point near the start of its track has no room for the
// train it places (nor the neighbour its direction names).
TEST(LineDescription, SpawnPointNeedsTheTrackItsTrainStandsOn) {
  std::vector<std::string> lines = GoodLines();
  lines[1] = R"( "turnarounds": [{"end": "end"}],)";
  // The platform starts at 120 - 55 = 65 and the spawn point lies 10 m before it, at 55. With the
  // start loop taken out above, those 55 m are all the track behind it.
  lines[3] =
      R"(  {"id": 1, "name": "#Station.1", "at": 120, "spawn": {"track": 1, "before": 10}},)";
  std::vector<linec::DescriptionError> errors;
  EXPECT_FALSE(linec::ReadDescription(Join(lines), errors));
  // Exactly one error is expected: dropping the start turnaround must not count as a fault in
  // itself.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 4);
  EXPECT_NE(errors[0].reason.find("has 55 m of track behind it"), std::string::npos)
      << errors[0].reason;

  // Only the return value is checked from here on, as `errors` still holds the entry from the
  // first call.
  lines[1] = R"( "turnarounds": [{"end": "start"}, {"end": "end"}],)";  // a loop behind: fine
  EXPECT_TRUE(linec::ReadDescription(Join(lines), errors));
}

TEST(LineDescription, SameSectionsOnBothTracksDoNotOverlap) {
  std::vector<std::string> lines = GoodLines();
  // The same 0 to 1000 as the code on track 1, so a check that ignored the track number would
  // report an overlap.
  lines[8] = R"(   {"track": 2, "from": 0, "to": 1000, "code": "ALS80"}]})";
  std::vector<linec::DescriptionError> errors;
  EXPECT_TRUE(linec::ReadDescription(Join(lines), errors));
}

}  // namespace
