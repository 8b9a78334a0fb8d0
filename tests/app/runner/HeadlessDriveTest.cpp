#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner/HeadlessDrive.h"
#include "game/drive/GameManager.h"
#include "game/route/ALSPoint.h"
#include "game/route/EndPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "tests/game/route/LineBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace Kovrail;
using Json = nlohmann::json;
using Signalling::ALSCode;

// A small line as a content folder: the real trains, stations and passengers, a 2.6 km
// straight route along +Z with three stations (the first the start, the last the terminal
// with the end point inside its platform zone), speed codes 80 / 40 / 80, and a scene list
// whose index 1 is the line.
class TestLineContent {
 public:
  TestLineContent() {
    root = fs::temp_directory_path() /
           ("kovrail-line-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "routes");
    fs::create_directories(root / "maps");
    const fs::path content = fs::path(KOVRAIL_SOURCE_DIR) / "content";
    // Copied, since the asset database refuses files that lie outside its folder.
    for (const char* shared : {"trains", "prefabs", "meshes", "sounds", "announcer"})
      if (fs::exists(content / shared))
        fs::copy(content / shared, root / shared, fs::copy_options::recursive);
    WriteRoute();
    Write("maps/TestLine.json", {{"type", "MapData"},
                                 {"fields",
                                  {{"_routeData", "routes/TestLine.json"},
                                   {"announcerData", "announcer/Line1.json"},
                                   {"_trainMapData", {{{"TrainType", 0}}, {{"TrainType", 1}}}},
                                   {"MapTrainsCount", 0},
                                   {"startStationId", 1},
                                   {"lastStationId", 3}}}});
    Write("scenes/SceneList.json", {{"scenes", {"scenes/Menu.json", "scenes/TestLine.json"}}});
    WriteScene();
  }
  ~TestLineContent() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  HeadlessDrive::Options Options() const {
    HeadlessDrive::Options options;
    options.contentDir = root.string();
    options.quiet = true;
    options.maxTime = 900.0;
    return options;
  }

  fs::path root;

 private:
  void Write(const std::string& path, const Json& document) {
    std::ofstream(root / path) << document.dump(1);
  }

  void WriteRoute() {
    route_tests::LineBuilder line;
    line.Straight(521, 5.0f);  // z = 0 .. 2600 m, point i at 5 i metres
    line.Make<ALSPoint>(10).ALSCode = ALSCode::ALS80;
    line.Make<ALSPoint>(200).ALSCode = ALSCode::ALS40;
    line.Make<ALSPoint>(262).ALSCode = ALSCode::ALS80;
    AddStation(line, 1, 20, 40, 42);
    AddStation(line, 2, 220, 250, 252);
    AddStation(line, 3, 460, 490, 492);
    line.Make<EndPoint>(480);
    SpawnAt(line, 1, 40);
    SpawnAt(line, 2, 246);
    SpawnAt(line, 3, 486);
    JsonRoute route;
    route.Save(line.Build());
    const fs::path plain = root / "routes" / "plain.json";
    route.WriteFile(plain.string());
    std::ifstream in(plain);
    Write("routes/TestLine.json", {{"type", "Kovrail.JsonRoute"}, {"fields", Json::parse(in)}});
  }

  static void AddStation(route_tests::LineBuilder& line, std::uint16_t id, int start, int stop,
                         int end) {
    auto& entry = line.Make<StationStart>(start);
    entry.StationId = id;
    entry.StationLine = 1;
    line.Make<Station_OPV>(stop);
    line.Make<StationEnd>(end).StationId = id;
  }

  static void SpawnAt(route_tests::LineBuilder& line, std::uint16_t station, int index) {
    auto& spawn = line.Make<SpawnPoint>(index);
    spawn.StationId = station;
    spawn.Direction = true;
  }

  // Each station's platform 1 spans 104 m centred 50 m before the station's stop mark, so
  // the train's head stopping 10 m short of the mark has every door at the platform.
  void WriteScene() {
    Json objects = Json::array();
    objects.push_back(
        {{"id", 1},
         {"name", "Drive"},
         {"components",
          {{{"type", "GameManager"},
            {"fields",
             {{"TrainData", "trains/TrainData.json"}, {"mapData", "maps/TestLine.json"}}}}}}});
    objects.push_back({{"id", 2}, {"prefab", "prefabs/world/PassengersSystem.json"}});
    const int stops[] = {40, 250, 490};
    for (int i = 0; i < 3; ++i) {
      Json overrides = {{{"component", "Kovrail.Station"}, {"fields", {{"Id", i + 1}}}}};
      if (i == 2)
        overrides.push_back({{"component", "Kovrail.Platform"},
                             {"object", 10},
                             {"fields", {{"LastStation", true}}}});
      const float stopZ = (i == 0 ? 200.0f : 5.0f * static_cast<float>(stops[i]));
      objects.push_back({{"id", 10 + i},
                         {"prefab", "prefabs/world/Station.json"},
                         {"name", "Station " + std::to_string(i + 1)},
                         {"position", {-5.0, 0.0, stopZ - 50.0f}},
                         {"overrides", overrides}});
    }
    Write("scenes/TestLine.json", {{"objects", objects}});
  }

  static inline int s_count = 0;
};

// One copy for the whole test program: the drives only read it.
const TestLineContent& Content() {
  static const TestLineContent content;
  return content;
}

Json ReportOf(const HeadlessDrive::Result& result) {
  EXPECT_TRUE(result.ran) << result.error;
  Json report = Json::parse(result.report, nullptr, false);
  EXPECT_FALSE(report.is_discarded());
  return report;
}

class HeadlessDriveTrains : public ::testing::TestWithParam<TrainType> {};

// The autopilot drives the whole line: it stops aligned at the middle station (doors open,
// passengers board, both announcements), stands at the terminal, and the reward follows
// the end-of-line formula: 500 experience less no penalties, money by the boarded share.
TEST_P(HeadlessDriveTrains, AutopilotFinishesTheLineWithoutPenalties) {
  const TestLineContent& content = Content();
  HeadlessDrive::Options options = content.Options();
  options.line = "1";
  options.train = GetParam();
  options.autopilot = true;
  const HeadlessDrive::Result result = HeadlessDrive::Run(options);
  const Json report = ReportOf(result);
  ASSERT_TRUE(report.is_object());

  EXPECT_TRUE(report["finished"].get<bool>()) << report.dump(1);
  EXPECT_FALSE(report["failed"].get<bool>());
  EXPECT_EQ(report["penalties"], Json::array()) << report.dump(1);
  EXPECT_EQ(result.servedStations, (std::vector<std::uint16_t>{2}));
  bool middleServed = false;
  for (const Json& station : report["stations"]) {
    if (station["id"] == 2) {
      middleServed = station["stopped"].get<bool>() && station["doorsOpened"].get<bool>();
    }
  }
  EXPECT_TRUE(middleServed) << report.dump(1);

  EXPECT_EQ(report["experienceAdded"], 500);
  const int spawned = report["passengersSpawned"];
  const int boarded = report["passengersBoarded"];
  const float share =
      spawned <= 0 ? 1.0f : static_cast<float>(boarded) / static_cast<float>(spawned);
  EXPECT_EQ(report["moneyAdded"], static_cast<int>(share * 500.0f));
  EXPECT_EQ(report["money"], 100 + report["moneyAdded"].get<int>()) << "a new player's 100 first";
}

INSTANTIATE_TEST_SUITE_P(BothTrains, HeadlessDriveTrains,
                         ::testing::Values(TrainType::Type_81_71, TrainType::Type_M110),
                         [](const auto& info) { return ToString(info.param); });

// With computer trains on the line the same seed gives the same drive, frame for frame.
TEST(HeadlessDrive, SameOptionsAndSeedGiveTheSameReport) {
  const TestLineContent& content = Content();
  HeadlessDrive::Options options = content.Options();
  options.autopilot = true;
  options.aiTrains = 2;
  options.seed = 7;
  Json first = ReportOf(HeadlessDrive::Run(options));
  Json second = ReportOf(HeadlessDrive::Run(options));
  first.erase("wallTime");
  second.erase("wallTime");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first["penalties"], Json::array()) << first.dump(1);
}

// The player's trains carry the floating origin, which moves the world back every 100 m.
// Moved so, or kept in place (the origin's threshold out of reach), the same drive among
// computer trains serves the same stations with the same passengers: the shift changes
// positions by no more than float rounding.
TEST(HeadlessDrive, ShiftingTheWorldLeavesTheDriveAsItWas) {
  const TestLineContent& content = Content();
  TestLineContent unshifted;
  const std::string origin = R"({"type": "Kovrail.FloatingPointOrigin"})";
  for (const char* model : {"81-717", "M110"}) {
    const fs::path prefab = unshifted.root / "prefabs" / "trains" / model / "Train_Player.json";
    std::stringstream text;
    text << std::ifstream(prefab).rdbuf();
    std::string authored = text.str();
    const std::size_t at = authored.find(origin);
    ASSERT_NE(at, std::string::npos) << prefab;
    authored.replace(at, origin.size(),
                     R"({"type": "Kovrail.FloatingPointOrigin", "fields": {"threshold": 1e9}})");
    std::ofstream(prefab) << authored;
  }
  std::uint32_t shifts = 0;
  HeadlessDrive::Options options = content.Options();
  options.autopilot = true;
  options.aiTrains = 2;
  options.seed = 7;
  options.afterFrame = [&shifts](std::uint64_t) {
    if (GameManager::Instance && GameManager::Instance->route)
      shifts = GameManager::Instance->route->MoveCount();
  };
  Json shifted = ReportOf(HeadlessDrive::Run(options));
  EXPECT_GT(shifts, 10u);
  options.contentDir = unshifted.root.string();
  Json kept = ReportOf(HeadlessDrive::Run(options));
  EXPECT_EQ(shifts, 0u);

  EXPECT_NEAR(shifted["simTime"].get<double>(), kept["simTime"].get<double>(), 0.1);
  for (Json* report : {&shifted, &kept})
    for (const char* timing : {"wallTime", "simTime", "frames"}) report->erase(timing);
  EXPECT_EQ(shifted, kept) << shifted.dump(1) << kept.dump(1);
  EXPECT_GT(shifted["passengersBoarded"].get<int>(), 0) << "a drive with stops to compare";
}

TEST(HeadlessDrive, ScriptDrivesTheTrainAndTheTraceRecordsIt) {
  const TestLineContent& content = Content();
  const fs::path script = content.root / "script.json";
  std::ofstream(script) << R"([
    {"do": {"controller": 9}},
    {"wait": {"speedAbove": 25}, "do": {"controller": 0}},
    {"wait": {"seconds": 2}, "do": {"controller": -3}},
    {"wait": {"speedBelow": 0.1}, "do": {"horn": true}}
  ])";
  HeadlessDrive::Options options = content.Options();
  options.scriptPath = script.string();
  options.tracePath = (content.root / "trace.csv").string();
  options.traceEvery = 6;
  options.maxTime = 60.0;
  const Json report = ReportOf(HeadlessDrive::Run(options));
  EXPECT_FALSE(report["finished"].get<bool>());
  EXPECT_EQ(report["endReason"], "maxTime");

  std::ifstream trace(options.tracePath);
  std::string line;
  std::getline(trace, line);
  EXPECT_EQ(line,
            "time,speed,controller,code,limit,brakeCylinder,station,doors,penalties,distance");
  float topSpeed = 0.0f;
  float lastDistance = 0.0f;
  std::vector<int> positions;
  while (std::getline(trace, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 10u) << line;
    topSpeed = std::max(topSpeed, std::stof(cells[1]));
    const int position = std::stoi(cells[2]);
    if (positions.empty() || positions.back() != position) positions.push_back(position);
    lastDistance = std::stof(cells[9]);
  }
  // Full traction is clamped to the controller's highest position (3), then neutral, then
  // the strongest brake; the train covered ground and stood again.
  EXPECT_EQ(positions, (std::vector<int>{3, 0, -3})) << "positions as the controller saw them";
  EXPECT_GT(topSpeed, 25.0f);
  EXPECT_GT(lastDistance, 20.0f);
}

TEST(HeadlessDrive, BadContentAndBadScriptsAreRefused) {
  const TestLineContent& content = Content();
  HeadlessDrive::Options options = content.Options();
  options.line = "7";
  EXPECT_FALSE(HeadlessDrive::Run(options).ran);

  options.line = "1";
  options.scriptPath = (content.root / "missing.json").string();
  EXPECT_FALSE(HeadlessDrive::Run(options).ran);
}

// The drive of the real first line: every station served, nothing to penalise, and the reward
// as the end of the line pays it (experience 500, money the line's 500 times the boarded share).
TEST(HeadlessDrive, AutopilotFinishesTheRealFirstLineWithoutPenalties) {
  HeadlessDrive::Options options;
  options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.quiet = true;
  options.autopilot = true;
  options.line = "1";
  const Json report = ReportOf(HeadlessDrive::Run(options));
  ASSERT_TRUE(report.is_object());
  EXPECT_TRUE(report["finished"].get<bool>()) << report.dump(1);
  EXPECT_EQ(report["penalties"], Json::array()) << report.dump(1);
  EXPECT_EQ(report["experienceAdded"], 500);
  ASSERT_EQ(report["stations"].size(), 8u);
  for (const Json& station : report["stations"]) {
    EXPECT_TRUE(station["stopped"].get<bool>()) << station;
    // The last station ends the drive: nobody boards there.
    if (station["id"] != 8) {
      EXPECT_TRUE(station["doorsOpened"].get<bool>()) << station;
    }
  }
  const int spawned = report["passengersSpawned"];
  const int boarded = report["passengersBoarded"];
  ASSERT_GT(spawned, 0);
  EXPECT_GT(boarded, 0);
  EXPECT_EQ(report["moneyAdded"],
            static_cast<int>(static_cast<float>(boarded) / static_cast<float>(spawned) * 500.0f));
}

// Ten computer trains on the real first line: the autopilot must not be held for good behind
// them (it once stood after the second station until the time ran out).
TEST(HeadlessDrive, AutopilotFinishesTheRealFirstLineAmongTenComputerTrains) {
  HeadlessDrive::Options options;
  options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.quiet = true;
  options.autopilot = true;
  options.line = "1";
  options.aiTrains = 10;
  options.maxTime = 1800.0;
  const Json report = ReportOf(HeadlessDrive::Run(options));
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["aiTrains"], 10);
  EXPECT_EQ(report["endReason"], "finished") << report.dump(1);
  EXPECT_EQ(report["penalties"], Json::array()) << report.dump(1);
  EXPECT_EQ(report["stationsServed"].size(), 7u) << report.dump(1);
}

// The authored train judges its driver: doors opened while running cost each time, and the
// fifth penalty ends the drive as failed.
TEST(HeadlessDrive, DoorsOpenedWhileRunningOnTheRealLineFailTheDrive) {
  const fs::path script =
      fs::temp_directory_path() / ("kovrail-doors-" + std::to_string(::getpid()) + ".json");
  std::ofstream(script) << R"([
    {"do": {"controller": 3}},
    {"wait": {"speedAbove": 15}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"},
    {"wait": {"doors": "Open"}, "do": "doors"},
    {"wait": {"doors": "Closed"}, "do": "doors"}
  ])";
  HeadlessDrive::Options options;
  options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.quiet = true;
  options.line = "1";
  options.scriptPath = script.string();
  options.maxTime = 120.0;
  const Json report = ReportOf(HeadlessDrive::Run(options));
  fs::remove(script);
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["endReason"], "failed") << report.dump(1);
  ASSERT_EQ(report["penalties"].size(), 5u) << report.dump(1);
  EXPECT_EQ(report["penalties"][0], "DOORS_OPEN");
  int doorsOpen = 0;
  for (const Json& penalty : report["penalties"]) doorsOpen += penalty == "DOORS_OPEN";
  // The run also leaves the first station without boarding anybody.
  EXPECT_EQ(doorsOpen, 4) << report.dump(1);
}

// The second line takes the M110 only, and the M110 brakes more gently than the 81-717.
TEST(HeadlessDrive, AutopilotFinishesTheRealSecondLineWithTheM110) {
  HeadlessDrive::Options options;
  options.contentDir = (fs::path(KOVRAIL_SOURCE_DIR) / "content").string();
  options.quiet = true;
  options.autopilot = true;
  options.line = "2";
  options.train = TrainType::Type_M110;
  const Json report = ReportOf(HeadlessDrive::Run(options));
  ASSERT_TRUE(report.is_object());
  EXPECT_TRUE(report["finished"].get<bool>()) << report.dump(1);
  EXPECT_EQ(report["penalties"], Json::array()) << report.dump(1);
  EXPECT_EQ(report["experienceAdded"], 500);
  for (const Json& station : report["stations"])
    EXPECT_TRUE(station["stopped"].get<bool>()) << station;
}

}  // namespace
