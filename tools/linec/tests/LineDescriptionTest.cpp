/*
 * Feeds small hand-written line descriptions to ReadDescription and checks both what a sound one
 * yields and how a faulty one is refused. The tests start from the same sound text, held as a list
 * of lines; they replace or insert entries, join the list and read the result. Because an entry's
 * place in the list fixes its line number in the text, a refusal can be checked for its line as
 * well as its reason. Files named by a description are checked in a separate step,
 * CheckNamedFiles, which needs a line that has already been read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/linec/LineDescription.h"

namespace {

// A small sound line, one entry per line of text, so that a case can swap one line and
// expect the fault to be reported on it.
std::vector<std::string> GoodLines() {
  // The order and number of entries matter: the tests below address them by position, so adding or
  // moving one shifts the expected line numbers. A replacement must also keep the punctuation of
  // the entry it displaces: the fifth closes the stations array and the ninth closes the whole
  // document.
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

// Ends every entry with a newline, so entry i stands on line i + 1 of the text. This holds only
// while no entry contains a newline itself.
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
  // Station 1 names no side and reads as left; station 2 says "right".
  EXPECT_TRUE(line->stations[0].leftSide);
  EXPECT_FALSE(line->stations[1].leftSide);
  EXPECT_EQ(line->stations[1].terminus, 1);
  EXPECT_EQ(line->speedCodes[1].code, 32);
  // The description has no key for trains, so this is the value filled in by default.
  EXPECT_EQ(line->trains, (std::vector<int>{0, 1}));
}

// One fault made by swapping a single line of GoodLines. The same number serves as the line
// replaced and the line the error must name, so a case fits here only if its fault is reported on
// the replaced line.
struct BadCase {
  const char* what;
  int line;  // 1-based line that `replacement` takes the place of
  std::string replacement;
  const char* reason;  // part of the expected message
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadDescription : public testing::TestWithParam<BadCase> {};

TEST_P(BadDescription, IsRefusedAtTheLineOfTheFault) {
  const BadCase& c = GetParam();
  std::vector<std::string> lines = GoodLines();
  lines[c.line - 1] = c.replacement;
  std::vector<linec::DescriptionError> errors;
  auto line = linec::ReadDescription(Join(lines), errors);
  EXPECT_FALSE(line);
  // Stops the test here when nothing was reported, since the last check reads errors[0].
  ASSERT_FALSE(errors.empty());
  bool found = false;
  // One fault may bring further errors, so those with other reasons are passed over. Every error
  // that does match must be on the expected line.
  for (const auto& error : errors)
    if (error.reason.find(c.reason) != std::string::npos) {
      found = true;
      EXPECT_EQ(error.line, c.line) << error.reason;
    }
  EXPECT_TRUE(found) << "first error: " << errors[0].reason;
}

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
                "not JSON"},
        BadCase{"MisspeltKey", 1, R"({"name": "Test", "title": "#Line.9", "lenght": 2000,)",
                "unknown key \"lenght\" in a line; did you mean \"length\"?"},
        BadCase{"UnknownStationKey", 4,
                R"(  {"id": 1, "name": "#Station.1", "at": 300, "spwan": {"track": 1}},)",
                "unknown key \"spwan\" in a station; did you mean \"spawn\"?"},
        BadCase{"LengthOutOfAnyRange", 1,
                R"({"name": "Test", "title": "#Line.9", "length": 1e300,)",
                "\"length\" of a line is 1e+300, out of any sane range"},
        BadCase{"LengthBeyondAnyLine", 1,
                R"({"name": "Test", "title": "#Line.9", "length": 100000000,)",
                "\"length\" of a line is 100000000, out of any sane range"},
        BadCase{"LengthLongerThanALine", 1,
                R"({"name": "Test", "title": "#Line.9", "length": 200000,)",
                "a line's length must be more than 0 and at most 100000 m"},
        BadCase{"ComputerTrainsNegative", 1,
                R"({"name": "Test", "title": "#Line.9", "length": 2000, "computerTrains": -1,)",
                "\"computerTrains\" must be 0..254"},
        BadCase{
            "ComputerTrainsHuge", 1,
            R"({"name": "Test", "title": "#Line.9", "length": 2000, "computerTrains": 1099511627776,)",
            "\"computerTrains\" of a line is 1099511627776, out of any sane range"},
        BadCase{"DuplicateStationIdUnderAnotherName", 5,
                R"(  {"id": 1, "name": "#Station.2", "at": 1700, "terminus": 1}],)",
                "station id 1 is used twice (first on line 4)"},
        BadCase{"NestedTooDeep", 7,
                " \"gradients\": " + std::string(40, '[') + std::string(40, ']') + ",",
                "nested deeper than 32 levels"},
        BadCase{"NestedWithoutEnd", 1, std::string(200000, '['), "nested deeper than 32 levels"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.what; });

// Without a loop behind it, a spawn point near the start of its track has no room for the
// train it places (nor the neighbour its direction names).
TEST(LineDescription, SpawnPointNeedsTheTrackItsTrainStandsOn) {
  std::vector<std::string> lines = GoodLines();
  lines[1] = R"( "turnarounds": [{"end": "end"}],)";
  // Taking half the 110 m platform and the 10 m of "before" from 120 leaves 120 - 55 - 10 = 55,
  // the figure the message must give.
  lines[3] =
      R"(  {"id": 1, "name": "#Station.1", "at": 120, "spawn": {"track": 1, "before": 10}},)";
  std::vector<linec::DescriptionError> errors;
  EXPECT_FALSE(linec::ReadDescription(Join(lines), errors));
  // Exactly one error: the short track must not set off further complaints.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 4);
  EXPECT_NE(errors[0].reason.find("has 55 m of track behind it"), std::string::npos)
      << errors[0].reason;

  lines[1] = R"( "turnarounds": [{"end": "start"}, {"end": "end"}],)";  // a loop behind: fine
  // The vector still holds the first refusal when it is passed in again, so only the returned line
  // is checked.
  EXPECT_TRUE(linec::ReadDescription(Join(lines), errors));
}

// The announcer file a line names is looked for in the content folder being compiled into.
TEST(LineDescription, AnAnnouncerFileThatDoesNotExistIsRefused) {
  std::vector<std::string> lines = GoodLines();
  lines.insert(lines.begin() + 1, R"( "announcerData": "announcer/Test.json",)");
  std::vector<linec::DescriptionError> errors;
  auto line = linec::ReadDescription(Join(lines), errors);
  // Reading succeeds although the file is absent, because only CheckNamedFiles looks at the disk.
  ASSERT_TRUE(line) << (errors.empty() ? "" : errors[0].reason);

  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("linec-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "announcer");
  errors = linec::CheckNamedFiles(*line, root.string());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[0].reason,
            "the announcer file announcer/Test.json does not exist in " + root.string());

  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before the next check looks for it.
  std::ofstream(root / "announcer" / "Test.json") << "{}";
  EXPECT_TRUE(linec::CheckNamedFiles(*line, root.string()).empty());
  std::filesystem::remove_all(root);
}

TEST(LineDescription, SameSectionsOnBothTracksDoNotOverlap) {
  std::vector<std::string> lines = GoodLines();
  lines[8] = R"(   {"track": 2, "from": 0, "to": 1000, "code": "ALS80"}]})";
  std::vector<linec::DescriptionError> errors;
  EXPECT_TRUE(linec::ReadDescription(Join(lines), errors));
}

}  // namespace
