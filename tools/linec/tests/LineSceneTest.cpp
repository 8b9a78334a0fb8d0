/*
 * Loads each line scene through the scene manager and checks that it can be driven: no errors
 * logged, both lines at each station, the player's train behind its spawn point. The fixture
 * writes the static settings, loads the scene, and the test reads the result through
 * GameManager::Instance. It then follows the route point by point, measuring from each platform's
 * start to its stop mark and end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>

#include <glm/geometric.hpp>

#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/TrainSettings.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"
#include "game/world/Platform.h"
#include "game/world/Station.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace Kovrail;

struct LineCase {
  const char* scene;
  TrainType train;
  std::uint16_t startStation;
  std::set<std::uint16_t> stations;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.scene << " from station " << c.startStation;
}

// The committed line scenes, loaded as the game loads them, with the player's train spawned
// at a start station.
class LineScene : public testing::TestWithParam<LineCase> {
 protected:
  // The static settings are written before LoadScene so that they are in place while the scene
  // comes up. Clearing Instance keeps a manager left by an earlier case from passing the null
  // check in the test.
  void SetUp() override {
    TrainSettings::Train = GetParam().train;
    TrainSettings::StartStation = GetParam().startStation;
    GameManager::Instance = nullptr;
    scene = t.world.GetService<engine::SceneManager>().LoadScene(GetParam().scene);
  }
  void TearDown() override { GameManager::Instance = nullptr; }

  engine::LogCapture log;
  testing_support::TestWorld t;
  engine::Scene* scene = nullptr;
};

TEST_P(LineScene, LoadsWithoutFaultsAndSpawnsThePlayerAtTheStartStation) {
  ASSERT_TRUE(scene);
  for (const engine::LogMessage& m : log.Messages())
    EXPECT_NE(m.level, engine::LogLevel::Error) << m.text;
  GameManager* drive = GameManager::Instance;
  ASSERT_TRUE(drive);
  ASSERT_TRUE(drive->route && drive->route->IsInitialized());

  std::set<std::uint16_t> ids;
  for (Station* station : t.world.FindObjectsOfType<Station>(true)) {
    ids.insert(station->Id);
    EXPECT_EQ(drive->GetStation(station->Id), station);
    std::set<int> lines;
    for (Platform* platform : station->GetGameObject().GetComponentsInChildren<Platform>(true))
      lines.insert(platform->Line);
    EXPECT_EQ(lines, (std::set<int>{1, 2})) << "station " << station->Id;
  }
  EXPECT_EQ(ids, GetParam().stations);

  BaseTrain* player = drive->PlayerTrain.Get();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->TrainType, GetParam().train);
  EXPECT_EQ(player->WagonsCount(), 5u);

  // The spawn point has the neighbour behind it that its direction names, and the train
  // stands behind it, facing the start station's platform.
  const Route& route = *drive->route;
  const std::uint16_t spawnId = route.GetSpawnPoint(GetParam().startStation);
  auto* spawn = dynamic_cast<SpawnPoint*>(route.GetPointById(spawnId, false, false));
  ASSERT_TRUE(spawn);
  EXPECT_EQ(spawn->StationId, GetParam().startStation);
  ASSERT_TRUE(spawn->Direction);
  ASSERT_NE(spawn->PrevPoint, RoutePoint::None);
  const glm::vec3 ahead =
      spawn->GetPosition() - route.GetPointById(spawn->PrevPoint, false, false)->GetPosition();
  // A negative dot product puts the wagon on the PrevPoint side of the spawn: with ahead = (0, 0,
  // 20), a wagon 10 m back gives -200.
  for (Wagon* wagon : player->Wagons)
    EXPECT_LT(glm::dot(wagon->GetTransform().GetPosition() - spawn->GetPosition(), ahead), 0.0f);

  // Driving on from there reaches every station; every stop mark leaves a train stopped 10 m
  // short of it wholly at the platform.
  std::set<std::uint16_t> reached;
  const RoutePoint* point = spawn;
  glm::vec3 direction = ahead;  // the train's facing follows the track round the loops
  const StationStart* entry = nullptr;
  float fromEntry = 0.0f, toMark = -1.0f;
  // The step limit ends the walk on looping track, where GetNextPoint need not run out of points.
  for (std::size_t step = 0; step < route.Points().size(); ++step) {
    const RoutePoint* next = route.GetNextPoint(*point, direction);
    if (!next) break;
    direction = next->GetPosition() - point->GetPosition();
    if (entry) fromEntry += glm::length(direction);
    point = next;
    if (auto* start = dynamic_cast<const StationStart*>(point)) {
      entry = start;
      fromEntry = 0.0f;
      // -1 stands for no stop mark since this start, which ASSERT_GT rejects at the platform's
      // end.
      toMark = -1.0f;
      reached.insert(start->StationId);
    } else if (entry && typeid(*point) == typeid(Station_OPV)) {
      // The typeid test takes the exact class only, not derived ones; with several marks the last
      // one counts.
      toMark = fromEntry;
    } else if (auto* end = dynamic_cast<const StationEnd*>(point); end && entry) {
      SCOPED_TRACE(testing::Message() << "station " << end->StationId);
      EXPECT_EQ(end->StationId, entry->StationId);
      ASSERT_GT(toMark, 0.0f);
      // The numbers fit five cars 19.6 m apart, each reaching 9.6 m from its centre, the first
      // centred 10 m before the mark: the rear is 10 + 4 * 19.6 + 9.6 = 98 m back, the front 10 -
      // 9.6 = 0.4 m.
      EXPECT_GE(toMark - 98.0f, 0.0f);      // the rear of the train
      EXPECT_LE(toMark - 0.4f, fromEntry);  // its front
      entry = nullptr;
    }
  }
  EXPECT_EQ(reached, GetParam().stations);
}

INSTANTIATE_TEST_SUITE_P(
    CommittedLines, LineScene,
    testing::Values(
        LineCase{"scenes/Line1.json", TrainType::Type_81_71, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        LineCase{"scenes/Line1.json", TrainType::Type_M110, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        LineCase{"scenes/Line2.json", TrainType::Type_M110, 10, {9, 10, 11, 12}}),
    [](const testing::TestParamInfo<LineCase>& info) {
      // Skips the 7 characters of "scenes/" and keeps 5, giving Line1_Station8 for example. Test
      // names must be unique within the suite, so cases sharing a scene need different start
      // stations.
      return std::string(info.param.scene).substr(7, 5) + "_Station" +
             std::to_string(info.param.startStation);
    });

}  // namespace
