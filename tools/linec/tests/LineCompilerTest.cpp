/*
 * Compiles one small two-station line in memory and checks the result from several sides. The
 * fixture reads the description, compiles it, and loads the route text back through JsonRoute, so
 * the tests see the points as a reader of the asset gets them. Most checks find marks by their
 * class and measure the distance between them along the chain of points, which relies on ids
 * growing in the driving direction. The remaining ones query the geometry directly or look at the
 * set of output files and their text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "game/route/ALSPoint.h"
#include "game/route/EndPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/OborotEnd.h"
#include "game/route/OborotStart.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "tools/linec/LineCompiler.h"
#include "tools/linec/LineGeometry.h"

namespace {

using namespace Kovrail;

// `at` is the middle of a platform: with the 110 m length, station 1 covers 245 to 355. What is
// left out matters too, as tests expect the defaults: station 1 has no stop mark, its spawn no
// distance, the far turnaround no code, and track 2 no speed codes.
constexpr const char* kLine = R"({
  "name": "Test", "title": "#Line.9", "length": 2000, "trackSpacing": 12,
  "turnarounds": [{"end": "start", "code": "ALSOCh"}, {"end": "end"}],
  "stations": [
    {"id": 1, "name": "#Station.1", "at": 300, "spawn": {"track": 1, "scenery": 1}, "terminus": 2},
    {"id": 2, "name": "#Station.2", "at": 1700, "stopMark": 100, "terminus": 1}],
  "curves": [{"from": 600, "length": 300, "radius": 400, "turn": "left"}],
  "gradients": [{"from": 500, "length": 400, "grade": -20}],
  "speedCodes": [{"track": 1, "from": 0, "to": 1000, "code": "ALS60"},
                 {"track": 1, "from": 1000, "to": 2000, "code": "ALS80"}],
  "tunnelScenery": [{"id": 1, "from": 20, "to": 200}],
  "lightZones": [{"from": 235, "to": 365, "light": [1, 1]}],
  "signals": [{"track": 1, "at": 360}]
})";

class LineCompilerTest : public testing::Test {
 protected:
  // The steps build on each other, so each is checked with ASSERT: a fatal failure here makes
  // GoogleTest skip the test body, which would otherwise use an empty line or route.
  void SetUp() override {
    std::vector<linec::DescriptionError> errors;
    line = linec::ReadDescription(kLine, errors);
    ASSERT_TRUE(line) << errors[0].line << ": " << errors[0].reason;
    compiled = linec::CompileLine(*line);
    // The texts are copied, not moved, because WritesEveryOutputOfTheLine compares
    // `compiled.files` with a second compilation.
    for (auto& [path, text] : compiled.files) files[path] = text;
    ASSERT_TRUE(files.count("routes/Test.json"));
    route = JsonRoute::FromText(files["routes/Test.json"], "routes/Test.json");
    ASSERT_TRUE(route);
    points = route->GetPoints();
  }

  // Distance along the chain from point `from` to point `to` (ids growing).
  double Along(std::size_t from, std::size_t to) const {
    // Adds up straight gaps between neighbouring points, so a curve measures slightly short. It
    // doesn't wrap round the ring: `to` below `from` gives 0.
    double d = 0.0;
    for (std::size_t i = from; i < to; ++i)
      d += glm::length(points[i + 1]->GetPosition() - points[i]->GetPosition());
    return d;
  }
  // Compares exact dynamic types, so a point of a class derived from T is not counted. The indices
  // come out in ascending order, which is the driving order.
  template <class T>
  std::vector<std::size_t> IndicesOf() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (typeid(*points[i]) == typeid(T)) out.push_back(i);
    return out;
  }

  std::optional<linec::LineDescription> line;
  linec::CompiledLine compiled;
  std::map<std::string, std::string> files;
  std::unique_ptr<JsonRoute> route;
  RoutePointList points;
};

TEST_F(LineCompilerTest, RouteIsOneRingOfCloselySpacedPointsInIdOrder) {
  ASSERT_GT(points.size(), 800u);  // 2 x 2 km of track and two loops, a point per 5 m
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(points[i]->Id, i);
    // The modulo closes the ring: the last point leads to point 0. In the line below, `n` is added
    // before 1 is taken away so that the unsigned index of point 0 gives n - 1 and doesn't wrap.
    EXPECT_EQ(points[i]->NextPoint, (i + 1) % n);
    EXPECT_EQ(points[i]->PrevPoint, (i + n - 1) % n);
    const double gap = glm::length(points[(i + 1) % n]->GetPosition() - points[i]->GetPosition());
    // Two points on the same spot would fail here. The upper limit follows from the spacing:
    // dropping a plain point almost 1.5 m from a mark leaves a gap of nearly 5 + 1.5 = 6.5 m.
    EXPECT_GT(gap, 0.2);
    // Points about 5 m apart: a mark takes the place of the plain points within 1.5 m of it,
    // and the outer track of a curve is a little longer than the centre line.
    EXPECT_LT(gap, 6.6);
  }
  EXPECT_EQ(IndicesOf<OborotStart>().size(), 2u);
  EXPECT_EQ(IndicesOf<OborotEnd>().size(), 2u);
}

TEST_F(LineCompilerTest, StationsHaveTheirMarksOnBothTracksAtTheDescribedDistances) {
  const auto starts = IndicesOf<StationStart>();
  ASSERT_EQ(starts.size(), 4u);             // two stations, two tracks
  std::map<std::pair<int, int>, int> seen;  // (station, line) -> count
  for (std::size_t s : starts) {
    const auto& start = static_cast<const StationStart&>(*points[s]);
    // Station 1 gives no stop mark and gets the default, 110 - 4 = 106 m; station 2 asks for 100.
    const double stopMark = start.StationId == 1 ? 106.0 : 100.0;
    ++seen[{start.StationId, start.StationLine}];
    // Both searches go forward from this platform's start mark, so they find the first marks met
    // when driving on, whichever track it is.
    std::size_t opv = s, end = s;
    while (typeid(*points[opv]) != typeid(Station_OPV)) ++opv;
    while (typeid(*points[end]) != typeid(StationEnd)) ++end;
    EXPECT_LT(opv, end);
    EXPECT_NEAR(Along(s, opv), stopMark, 0.3);
    EXPECT_NEAR(Along(s, end), 110.0, 0.3);
    EXPECT_EQ(static_cast<const StationEnd&>(*points[end]).StationId, start.StationId);
  }
  // Comparing the whole map shows that each station has one start mark on each track and that no
  // other pair occurs.
  EXPECT_EQ(seen, (std::map<std::pair<int, int>, int>{
                      {{1, 1}, 1}, {{1, 2}, 1}, {{2, 1}, 1}, {{2, 2}, 1}}));

  // Each terminus track ends the drive 30 m short of its stop mark.
  const auto ends = IndicesOf<EndPoint>();
  // One per station: station 1 is the terminus of track 2, station 2 that of track 1.
  ASSERT_EQ(ends.size(), 2u);
  for (std::size_t e : ends) {
    std::size_t opv = e;
    while (typeid(*points[opv]) != typeid(Station_OPV)) ++opv;
    EXPECT_NEAR(Along(e, opv), 30.0, 0.3);
  }
}

TEST_F(LineCompilerTest, SpawnPointFacesAwayFromItsPrevPointAheadOfThePlatform) {
  const auto spawns = IndicesOf<SpawnPoint>();
  ASSERT_EQ(spawns.size(), 1u);
  const auto& spawn = static_cast<const SpawnPoint&>(*points[spawns[0]]);
  EXPECT_EQ(spawn.StationId, 1);
  // Comes from "scenery": 1 in the station's spawn entry.
  EXPECT_EQ(spawn.TonnelObjectId, 1);
  EXPECT_TRUE(spawn.Direction);
  EXPECT_NE(spawn.PrevPoint, RoutePoint::None);
  std::size_t start = spawns[0];
  while (typeid(*points[start]) != typeid(StationStart)) ++start;
  // 40 m is the default distance ahead of the platform, as the spawn entry gives none.
  EXPECT_NEAR(Along(spawns[0], start), 40.0, 0.3);
}

TEST_F(LineCompilerTest, CodesCurvesAndGradientsShapeTheTrack) {
  // Collected in id order: track 1, far loop, track 2, near loop. Track 2 has no codes described
  // and adds nothing, hence four values.
  std::vector<int> codes;
  for (std::size_t i : IndicesOf<ALSPoint>())
    codes.push_back(static_cast<int>(static_cast<const ALSPoint&>(*points[i]).ALSCode));
  // Track 1: 60 then 80; the far loop's default 40; the near loop's ALSOCh.
  EXPECT_EQ(codes, (std::vector<int>{8, 32, 4, 1}));

  // Chainage 0 is at height 0; the gradient drops 8 m over 400 m from chainage 500.
  const linec::LineGeometry geometry(*line);
  // The three samples lie before, inside and after the gradient. At 700 the line is 200 m into a
  // fall of 20 per thousand, so 4 m down; past 900 it stays level at 8 m down.
  EXPECT_NEAR(geometry.Centre(450).position.y, 0.0, 1e-9);
  EXPECT_NEAR(geometry.Centre(700).position.y, -4.0, 1e-9);
  EXPECT_NEAR(geometry.Centre(1200).position.y, -8.0, 1e-9);
  // A 300 m left curve of 400 m radius turns the line by 300 / 400 rad.
  EXPECT_NEAR(geometry.Centre(1000).heading, -300.0 / 400.0 * 180.0 / M_PI, 1e-9);
  glm::dvec3 chord = geometry.Centre(750).position - geometry.Centre(600).position;
  // The gradient overlaps the curve, so the line also falls 3 m between these two points. The
  // chord formula 2R sin(arc / 2R) holds only in plan: 150 m of arc gives about 149.12 m.
  chord.y = 0.0;
  EXPECT_NEAR(glm::length(chord), 2 * 400 * std::sin(150.0 / 800.0), 1e-6);
  // The far loop ends where track 2 begins, heading back.
  const linec::TurnaroundDescription& far = line->turnarounds[1];
  const linec::TrackPose loopEnd = geometry.Loop(far, geometry.LoopLength(far));
  // Track 2 is measured in its own driving direction, so its 0 lies at the far end of the line.
  const linec::TrackPose track2 = geometry.Track(2, 0.0);
  EXPECT_LT(glm::length(loopEnd.position - track2.position), 1e-6);
  // `remainder` folds the difference into -180 to 180 degrees, so headings a full turn apart count
  // as equal.
  EXPECT_NEAR(std::remainder(loopEnd.heading - track2.heading, 360.0), 0.0, 1e-6);
}

TEST_F(LineCompilerTest, WritesEveryOutputOfTheLine) {
  for (const char* path :
       {"routes/Test.json", "maps/Test.json", "scenes/Test.json", "meshes/lines/Test/Station1.json",
        "meshes/lines/Test/Track00.json", "meshes/lines/Test/Scenery1.json"})
    EXPECT_TRUE(files.count(path)) << path;
  const nlohmann::json map = nlohmann::json::parse(files["maps/Test.json"]);
  EXPECT_EQ(map["fields"]["_routeData"], "routes/Test.json");
  EXPECT_EQ(map["fields"]["startStationId"], 1);
  EXPECT_EQ(map["fields"]["lastStationId"], 2);
  EXPECT_EQ(map["fields"]["_trainMapData"].size(), 2u);
  // Compiling twice gives the same text: the committed outputs can be checked byte for byte.
  const linec::CompiledLine again = linec::CompileLine(*line);
  // Sizes must match before the loop indexes both lists. The entries are compared in order, path
  // and text together, so a change in the order of outputs fails as well.
  ASSERT_EQ(again.files.size(), compiled.files.size());
  for (std::size_t i = 0; i < again.files.size(); ++i)
    EXPECT_EQ(again.files[i], compiled.files[i]) << again.files[i].first;
}

}  // namespace
