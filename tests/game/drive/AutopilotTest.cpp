#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/drive/Autopilot.h"
#include "game/route/ALSPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;
using Signalling::ALSCode;

struct Approach {
  const char* name;
  const char* spawner;
  ALSCode code;  // in force over the whole line
  float grade;   // metres of rise per metre along the line; negative runs downhill
};

// The authored trains, driven by the autopilot from standstill to the first station of a
// straight line: the station's stop mark at z = 2000, so the head wagon's centre belongs at
// z = 1990, where the computer trains stop too.
class AutopilotStopTest : public train_tests::TrainFixture,
                          public ::testing::WithParamInterface<Approach> {
 protected:
  static constexpr float kSpacing = 5.0f;
  static constexpr int kStopMark = 400;
  static constexpr float kStopZ = kStopMark * kSpacing - 10.0f;

  PlayerTrain* SpawnOnLine() {
    const Approach& approach = GetParam();
    train_tests::Line line;
    line.Straight(460, glm::vec3(0.0f, approach.grade * kSpacing, kSpacing));
    line.Make<ALSPoint>(10).ALSCode = approach.code;
    line.Make<SpawnPoint>(40).Direction = true;
    auto& entry = line.Make<StationStart>(370);
    entry.StationId = 2;
    entry.StationLine = 1;
    line.Make<Station_OPV>(kStopMark);
    line.Make<StationEnd>(410).StationId = 2;
    Route& route = UseRoute(line);
    assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    auto spawner = assets->Load<TrainSpawner>(approach.spawner);
    if (!spawner) return nullptr;
    return dynamic_cast<PlayerTrain*>(spawner->CreateTrain(SpawnPointAt(route, 40)));
  }

  // The head wagon's centre as z along the line: the player's train carries the floating
  // origin, which moves the line under it.
  float HeadAlongLine(const PlayerTrain& train) const {
    return train.ActiveHeadWagon->GetTransform().GetPosition().z -
           manager->route->Points()[0]->GetPosition().z;
  }
};

// One approach, one stop, at the mark: the train comes to rest once, there, and the
// autopilot takes it as the station stop.
TEST_P(AutopilotStopTest, StopsAtTheMarkInOneApproach) {
  PlayerTrain* train = SpawnOnLine();
  ASSERT_NE(train, nullptr);
  auto* autopilot = train->GetGameObject().AddComponent<Autopilot>();
  std::vector<float> rests;  // head wagon centre wherever the train came to rest
  bool moving = false;
  const auto arrived = [&] {
    return autopilot->CurrentPhase() != Autopilot::Phase::Running && train->IsStopped();
  };
  for (int frame = 0; frame < 60 * 300 && !arrived(); ++frame) {
    t.Frame();
    if (moving && train->IsStopped()) rests.push_back(HeadAlongLine(*train));
    moving = !train->IsStopped();
  }
  EXPECT_EQ(autopilot->CurrentPhase(), Autopilot::Phase::Arriving);
  EXPECT_EQ(autopilot->TargetStation(), 2);
  ASSERT_EQ(rests.size(), 1u) << "came to rest at z = " << ::testing::PrintToString(rests);
  EXPECT_NEAR(rests.front(), kStopZ, 0.2f);
  t.Frames(60);
  EXPECT_NEAR(HeadAlongLine(*train), kStopZ, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    BothTrains, AutopilotStopTest,
    ::testing::Values(
        Approach{"E81_717_Under40", "trains/81-717_Arcade.json", ALSCode::ALS40, 0.0f},
        Approach{"E81_717_Under80", "trains/81-717_Arcade.json", ALSCode::ALS80, 0.0f},
        Approach{"E81_717_Downhill", "trains/81-717_Arcade.json", ALSCode::ALS60, -0.02f},
        Approach{"M110_Under40", "trains/M110_Arcade.json", ALSCode::ALS40, 0.0f},
        Approach{"M110_Under80", "trains/M110_Arcade.json", ALSCode::ALS80, 0.0f},
        Approach{"M110_Uphill", "trains/M110_Arcade.json", ALSCode::ALS60, 0.02f}),
    [](const ::testing::TestParamInfo<Approach>& info) { return std::string(info.param.name); });

}  // namespace
