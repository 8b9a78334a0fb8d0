/*
 * Checks how a route's points go to JSON and back, and what happens to input that is damaged or
 * unfamiliar. A JsonRoute holds records of a kind name and the point's fields as nested JSON text;
 * FromText or LoadFile takes in the file, and GetPoints then builds the typed points. Failures are
 * reported through the log, so most tests open a LogCapture around the step they examine and
 * compare messages as well as points. Small helpers build the file text, and LineBuilder supplies
 * points made in code.
 */
#include "game/route/JsonRoute.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "game/route/ALSPoint.h"
#include "game/route/AngleEnd.h"
#include "game/route/AngleStart.h"
#include "game/route/EndPoint.h"
#include "game/route/OborotEnd.h"
#include "game/route/OborotStart.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "game/route/SwitchPoint.h"
#include "game/route/SwitchStart.h"
#include "tests/game/route/LineBuilder.h"

namespace route_tests {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace Kovrail;
using Signalling::ALSCode;

// A record of the file form, with the point's fields given as JSON text.
std::string Record(const std::string& type, const std::string& pointJson) {
  // The point's fields are a JSON string inside JSON, so dump() adds the quotes and escapes the
  // inner ones. Broken point text can thus sit in a file that is itself valid.
  return "{\"type\": \"" + type + "\", \"pointJson\": " + nlohmann::json(pointJson).dump() + "}";
}

// Joins the records as they are, without checking them, which lets a test slip in an entry such as
// a bare 42.
std::string File(const std::vector<std::string>& records) {
  std::string text = "{\"points\": [";
  for (std::size_t i = 0; i < records.size(); ++i) text += (i ? "," : "") + records[i];
  return text + "]}";
}

// Messages of `level` that begin with `prefix` (reports carry the reason after the place).
int CountStartingWith(const LogCapture& capture, LogLevel level, const std::string& prefix) {
  // With a start position of 0, rfind can match only at the very beginning, so a prefix found
  // later in a message is not counted.
  int count = 0;
  for (const auto& message : capture.Messages())
    if (message.level == level && message.text.rfind(prefix, 0) == 0) ++count;
  return count;
}

// Compares the float bits without a tolerance, so even 0.0 and -0.0 count as different.
bool SameBitsInJson(const glm::vec3& a, const glm::vec3& b) {
  for (int i = 0; i < 3; ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

TEST(JsonRoute, RecordHoldsTheKindAndCompactFieldsInDeclarationOrder) {
  // The coordinates are exact in binary, which keeps their decimal text short and predictable.
  StationStart entry;
  entry.SetPosition({10.5f, -2.0f, 340.25f});
  entry.Id = 17;
  entry.NextPoint = 18;
  entry.PrevPoint = 16;
  entry.StationId = 3;
  entry.StationLine = 1;

  const Point record = Point::Parse(entry);

  EXPECT_EQ(record.type, "Kovrail.StationStart");
  // The fields shared by the kinds come first and the station's own last. OccipiedId is written
  // too, although it was left at 0.
  EXPECT_EQ(record.pointJson,
            "{\"Position\":{\"x\":10.5,\"y\":-2.0,\"z\":340.25},\"Id\":17,\"NextPoint\":18,"
            "\"PrevPoint\":16,\"OccipiedId\":0,\"StationId\":3,\"StationLine\":1}");
}

// Every kind with values that differ from its defaults, through the file and back.
TEST(JsonRoute, SavedRouteLoadsBackWithTheSameKindsAndValues) {
  LineBuilder line;
  // These floats have no short exact decimal form, so a writer that rounds too early would change
  // their bits.
  line.Add({0.1f, 1e-7f, -123456.789f}).SetOccipiedId(200);
  auto& entry = line.Add<StationStart>({1.0f / 3.0f, 0, 5});
  // 65534 is one below RoutePoint::None. Like the 40000 further down, it does not fit a signed
  // 16-bit number and would come back changed from one.
  entry.StationId = 65534;
  entry.StationLine = 255;
  line.Add<StationEnd>({0, 0, 10}).StationId = 12;
  auto& spawn = line.Add<SpawnPoint>({0, 0, 15});
  spawn.StationId = 7;
  spawn.TonnelObjectId = 9;
  spawn.Direction = true;
  line.Add<EndPoint>({0, 0, 20});
  line.Add<ALSPoint>({0, 0, 25}).ALSCode = ALSCode::ALS80;
  line.Add<SwitchStart>({0, 0, 30});
  line.Add<SwitchPoint>({0, 0, 35}).NextPoints = {3, 40000, 8};
  line.Add<AngleStart>({0, 0, 40});
  line.Add<AngleEnd>({0, 0, 45});
  line.Add<OborotStart>({0, 0, 50});
  line.Add<OborotEnd>({0, 0, 55});
  line.Add<Station_OPV>({0, 0, 60});
  const RoutePointList original = line.Build();

  JsonRoute saved;
  ASSERT_TRUE(saved.Save(original));
  const auto path = (std::filesystem::temp_directory_path() /
                     ("kovrail_route_" + std::to_string(::getpid()) + ".json"))
                        .string();
  ASSERT_TRUE(saved.WriteFile(path));
  // Capturing starts after the file is written, so the check for no messages covers loading and
  // building the points.
  LogCapture capture;
  auto loaded = JsonRoute::LoadFile(path);
  // Removed before the first assertion on the result, so a failure leaves no file behind. The
  // points are built afterwards from the records already in memory.
  std::filesystem::remove(path);
  ASSERT_NE(loaded, nullptr);
  const RoutePointList points = loaded->GetPoints();
  EXPECT_TRUE(capture.Messages().empty());

  ASSERT_EQ(points.size(), original.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(original[i]->GetTypeInfo()->Name());
    const RoutePoint& a = *original[i];
    const RoutePoint& b = *points[i];
    // Applied to references of a polymorphic type, typeid gives the actual kind, so a StationStart
    // that came back as a plain RoutePoint is caught.
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_TRUE(SameBitsInJson(a.GetPosition(), b.GetPosition()));
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.NextPoint, b.NextPoint);
    EXPECT_EQ(a.PrevPoint, b.PrevPoint);
    EXPECT_EQ(a.GetOccipiedId(), b.GetOccipiedId());
  }
  // A cast to the wrong kind throws std::bad_cast, which fails the test rather than reading a
  // foreign object.
  auto& entryBack = dynamic_cast<StationStart&>(*points[1]);
  EXPECT_EQ(entryBack.StationId, 65534);
  EXPECT_EQ(entryBack.StationLine, 255);
  EXPECT_EQ(dynamic_cast<StationEnd&>(*points[2]).StationId, 12);
  auto& spawnBack = dynamic_cast<SpawnPoint&>(*points[3]);
  EXPECT_EQ(spawnBack.StationId, 7);
  EXPECT_EQ(spawnBack.TonnelObjectId, 9);
  EXPECT_TRUE(spawnBack.Direction);
  EXPECT_EQ(dynamic_cast<ALSPoint&>(*points[5]).ALSCode, ALSCode::ALS80);
  EXPECT_THAT(dynamic_cast<SwitchPoint&>(*points[7]).NextPoints,
              ::testing::ElementsAre(3, 40000, 8));
}

TEST(JsonRoute, KindNamesIgnoreLetterCase) {
  auto route = JsonRoute::FromText(
      File({Record("kovrail.STATIONstart", "{\"Id\":0,\"StationId\":4,\"StationLine\":2}")}),
      "routes/case.json");
  ASSERT_NE(route, nullptr);
  // Opened after FromText because the kind name is resolved in GetPoints.
  LogCapture capture;
  const RoutePointList points = route->GetPoints();

  ASSERT_EQ(points.size(), 1u);
  // An ASSERT, since the static_casts below are valid only for exactly this kind.
  ASSERT_EQ(typeid(*points[0]), typeid(StationStart));
  EXPECT_EQ(static_cast<StationStart&>(*points[0]).StationId, 4);
  EXPECT_EQ(static_cast<StationStart&>(*points[0]).StationLine, 2);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST(JsonRoute, UnknownKindLoadsAsAPlainPointWithItsPlaceAndLinks) {
  auto route = JsonRoute::FromText(
      File({Record("Kovrail.Crossing",
                   "{\"Position\":{\"x\":1.5,\"y\":2,\"z\":-3},\"Id\":0,\"NextPoint\":1,"
                   "\"PrevPoint\":65535,\"StationId\":9}")}),
      "routes/unknown.json");
  LogCapture capture;
  const RoutePointList points = route->GetPoints();

  // An unknown kind is reported as an error but not dropped: position, id and links survive, while
  // StationId has no place in a plain point.
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Can't find point of type Kovrail.Crossing! Casting to default..."));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(typeid(*points[0]), typeid(RoutePoint));
  EXPECT_EQ(points[0]->GetPosition(), glm::vec3(1.5f, 2.0f, -3.0f));
  EXPECT_EQ(points[0]->Id, 0);
  EXPECT_EQ(points[0]->NextPoint, 1);
  // 65535 in the file is the value that means no link.
  EXPECT_EQ(points[0]->PrevPoint, RoutePoint::None);
}

TEST(JsonRoute, FieldsMissingFromARecordKeepTheirDefaults) {
  // The records leave out nearly everything, so the values checked below come from the point
  // classes. Extra is a key that SpawnPoint does not have.
  auto route = JsonRoute::FromText(
      File({Record("Kovrail.ALSPoint", "{\"Id\":0}"), Record("Kovrail.SwitchPoint", "{\"Id\":1}"),
            Record("Kovrail.SpawnPoint", "{\"Id\":2,\"Extra\":[1]}"),
            Record("Kovrail.StationStart", "{}")}),
      "routes/defaults.json");
  LogCapture capture;
  const RoutePointList points = route->GetPoints();

  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(dynamic_cast<ALSPoint&>(*points[0]).ALSCode, ALSCode::ALS60);
  // A switch without data still has two branches, both leading to id 0.
  EXPECT_THAT(dynamic_cast<SwitchPoint&>(*points[1]).NextPoints, ::testing::ElementsAre(0, 0));
  auto& spawn = dynamic_cast<SpawnPoint&>(*points[2]);
  EXPECT_EQ(spawn.StationId, 0);
  EXPECT_EQ(spawn.TonnelObjectId, 0);
  EXPECT_FALSE(spawn.Direction);
  auto& entry = dynamic_cast<StationStart&>(*points[3]);
  EXPECT_EQ(entry.StationId, 0);
  EXPECT_EQ(entry.StationLine, 0);
  EXPECT_EQ(entry.GetPosition(), glm::vec3(0.0f));
  EXPECT_TRUE(capture.Messages().empty());  // unknown keys are ignored
}

// Bad records are reported with the file, the record's index in the file and the reason;
// the good ones load, keeping their ids.
TEST(JsonRoute, BadRecordsAreReportedAndLeftOut) {
  const std::string good0 = "{\"Id\":0,\"NextPoint\":6,\"PrevPoint\":65535}";
  const std::string good6 = "{\"Position\":{\"z\":30},\"Id\":6,\"NextPoint\":7,\"PrevPoint\":0}";
  // Records 0 and 6 are good. Record 1 names a class that is no point kind, 2 is a number, 3 lacks
  // pointJson, 4 has cut-off JSON and 5 an array where an object belongs. Record 7 has one field
  // of the wrong type.
  const std::string text =
      File({Record("Kovrail.RoutePoint", good0),
            Record("Point", "{\"Id\":1}"),  // a class, but not a point kind
            "42", "{\"type\": \"Kovrail.RoutePoint\"}", Record("Kovrail.RoutePoint", "{\"Id\":"),
            Record("Kovrail.RoutePoint", "[4]"), Record("Kovrail.RoutePoint", good6),
            Record("Kovrail.EndPoint", "{\"Id\":7,\"NextPoint\":\"x\"}")});
  // Opened before FromText so that the total below takes in both reading the file and building the
  // points.
  LogCapture capture;
  auto route = JsonRoute::FromText(text, "routes/broken.json");
  ASSERT_NE(route, nullptr);
  const RoutePointList points = route->GetPoints();

  EXPECT_EQ(CountStartingWith(capture, LogLevel::Error, "routes/broken.json: /points/1: "), 1);
  EXPECT_EQ(CountStartingWith(capture, LogLevel::Error, "routes/broken.json: /points/2: "), 1);
  EXPECT_EQ(CountStartingWith(capture, LogLevel::Error, "routes/broken.json: /points/3: "), 1);
  EXPECT_EQ(CountStartingWith(capture, LogLevel::Error,
                              "routes/broken.json: /points/4/pointJson: invalid JSON"),
            1);
  EXPECT_EQ(
      CountStartingWith(capture, LogLevel::Error, "routes/broken.json: /points/5/pointJson: "), 1);
  EXPECT_EQ(CountStartingWith(capture, LogLevel::Error,
                              "routes/broken.json: /points/7/pointJson/NextPoint: "),
            1);
  // Five dropped records and one bad field make six messages, so the good records add none.
  EXPECT_EQ(capture.Messages().size(), 6u);

  // The point with a bad field is kept; the field keeps its default.
  ASSERT_EQ(points.size(), 3u);
  // Eight records leave three points. The one with id 6 is now at index 1, so an index no longer
  // equals an id.
  EXPECT_EQ(points[0]->Id, 0);
  EXPECT_EQ(points[1]->Id, 6);
  EXPECT_EQ(points[1]->GetPosition(), glm::vec3(0, 0, 30));
  EXPECT_EQ(typeid(*points[2]), typeid(EndPoint));
  // The text "x" is not a number, so the link stays at its default of 0 while the kind is still
  // EndPoint.
  EXPECT_EQ(points[2]->NextPoint, 0);

  // Lookups scan past the gap; the dropped ids are simply not found.
  Route loaded(*route);
  const RoutePointList& kept = loaded.Points();
  // Drops the six load errors so that the last check sees just what the lookups log.
  capture.Clear();
  EXPECT_EQ(loaded.GetPointById(6, false, false), kept[1].get());
  // Point 0 links to id 6, and the link is followed by id across the records that were dropped.
  EXPECT_EQ(loaded.GetNextPoint(*kept[0], {0, 0, 1}), kept[1].get());
  // A lookup that fails gives null and an Info message, not an error.
  EXPECT_EQ(loaded.GetPointById(4, false, false), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Can't find point with id 4!"));
}

TEST(JsonRoute, FilesThatAreNotRoutesGiveNothing) {
  // In turn: empty text, cut-off JSON, an array at the top, no points key, and points that are an
  // object or a number instead of an array.
  for (const char* text :
       {"", "{\"points\": [", "[]", "{}", "{\"points\": {}}", "{\"points\": 3}"}) {
    SCOPED_TRACE(text);
    LogCapture capture;
    EXPECT_EQ(JsonRoute::FromText(text, "routes/bad.json"), nullptr);
    // The lone slash after the file name places the fault at the document as a whole, and it must
    // be reported once.
    EXPECT_EQ(CountStartingWith(capture, LogLevel::Error, "routes/bad.json: /: "), 1);
  }
  LogCapture capture;
  EXPECT_EQ(JsonRoute::LoadFile("/nonexistent/kovrail/route.json"), nullptr);
  EXPECT_TRUE(
      capture.Contains(LogLevel::Error, "/nonexistent/kovrail/route.json: /: can't read the file"));
}

// Map data refers to its route by path; the database reads the typed form of the same records.
TEST(JsonRoute, TheTypedFormLoadsThroughTheAssetDatabaseToo) {
  JsonRoute saved;
  saved.Save(LineBuilder().Straight(3).Build());
  // The typed form wraps the plain text of a route as the fields of an asset that names its type.
  const std::string typed = "{\"type\": \"Kovrail.JsonRoute\", \"fields\": " + saved.ToText() + "}";
  auto content = std::make_shared<engine::MemoryContentSource>();
  content->Add("routes/line.json", typed);
  engine::AssetDatabase database;
  database.SetContentSource(content);

  LogCapture capture;
  // Asked for by the base type; the type name in the text decides that a JsonRoute is created.
  std::shared_ptr<BaseRouteData> asset = database.Load<BaseRouteData>("routes/line.json");
  ASSERT_NE(asset, nullptr);
  EXPECT_NE(dynamic_cast<JsonRoute*>(asset.get()), nullptr);
  EXPECT_EQ(asset->GetPath(), "routes/line.json");
  Route route(*asset);
  ASSERT_EQ(route.Points().size(), 3u);
  // Three straight points end at z = 10, so the records came through in order and with their
  // positions.
  EXPECT_EQ(route.Points()[2]->GetPosition(), glm::vec3(0, 0, 10));

  // FromText takes the typed form as well as the plain one and must give the same number of
  // points.
  auto direct = JsonRoute::FromText(typed, "routes/line.json");
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->GetPoints().size(), 3u);
  // Checked before the next call, which is meant to log an error.
  EXPECT_TRUE(capture.Messages().empty());
  // The points array is there, but the type is another asset's, so the text is refused rather than
  // read as an empty route.
  EXPECT_EQ(JsonRoute::FromText("{\"type\": \"MapData\", \"fields\": {\"points\": []}}", "m.json"),
            nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "m.json: /: expected a Kovrail.JsonRoute asset"));
}

// An empty points array is valid, unlike a missing one, which gives null.
TEST(JsonRoute, AnEmptyRouteIsARouteWithoutPoints) {
  auto route = JsonRoute::FromText("{\"points\": []}", "routes/empty.json");
  ASSERT_NE(route, nullptr);
  EXPECT_TRUE(route->GetPoints().empty());
  // Writing the empty route out and reading it again must give a route and not null, still with no
  // records.
  EXPECT_EQ(JsonRoute::FromText(route->ToText(), "again")->_savedPoints.size(), 0u);
}

}  // namespace
}  // namespace route_tests
