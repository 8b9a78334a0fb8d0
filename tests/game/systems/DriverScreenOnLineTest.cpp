#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Text.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/systems/DriverScreenStatus.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;

// The authored M110 on a straight line with two stations ahead: its screen names the first
// station ahead of the cab in use, and the one it stands at once it is in it.
class DriverScreenOnLine : public train_tests::TrainFixture {};

TEST_F(DriverScreenOnLine, NamesTheNextStationAheadAndTheOneItIsAt) {
  train_tests::Line line;
  line.Straight(300, glm::vec3(0.0f, 0.0f, 5.0f));
  line.Make<SpawnPoint>(40).Direction = true;
  for (auto [at, id] : {std::pair{120, 4}, std::pair{220, 7}}) {
    auto& entry = line.Make<StationStart>(at);
    entry.StationId = static_cast<std::uint16_t>(id);
    entry.StationLine = 1;
    line.Make<StationEnd>(at + 30).StationId = static_cast<std::uint16_t>(id);
  }
  Route& route = UseRoute(line);
  assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto spawner = assets->Load<TrainSpawner>("trains/M110_Arcade.json");
  ASSERT_TRUE(spawner);
  auto* train = dynamic_cast<PlayerTrain*>(spawner->CreateTrain(SpawnPointAt(route, 40)));
  ASSERT_NE(train, nullptr);
  auto* status =
      train->ActiveHeadWagon->GetGameObject().GetComponentInChildren<Systems::DriverScreenStatus>();
  ASSERT_NE(status, nullptr) << "the M110's screen carries its status lines";
  status->_nextStation = "next {0}";
  status->_atStation = "at {0}";
  t.Frames(60);  // a second: the wagons stand on the track after their first frame
  ASSERT_NE(status->_stationText.Get(), nullptr);
  EXPECT_EQ(status->_stationText->GetText(), "next #Station.4");
  train->SetStationId(4);
  EXPECT_EQ(status->_stationText->GetText(), "at #Station.4");
}

}  // namespace
