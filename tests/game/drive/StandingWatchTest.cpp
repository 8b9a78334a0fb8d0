/*
 * Feeds two real trains to a StandingWatch and checks the longest stand it reports. Speeds,
 * station ids and clock times are set by hand and the world is never stepped, so the expected
 * waits are exact.
 */
#include "game/drive/StandingWatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using Kovrail::BaseTrain;

class StandingWatchTest : public train_tests::TrainFixture {
 protected:
  void SetUp() override {
    train_tests::Line line;
    line.Straight(60, glm::vec3(0.0f, 0.0f, 5.0f));
    line.Make<Kovrail::SpawnPoint>(40).Direction = true;
    Kovrail::Route& route = UseRoute(line);
    spawner = MakeSpawner({}, 2, 8.0f);
    for (int i = 0; i < 2; ++i) trains.push_back(spawner->CreateTrain(SpawnPointAt(route, 40)));
  }
  std::shared_ptr<Kovrail::TrainSpawner> spawner;
  std::vector<BaseTrain*> trains;
};

TEST_F(StandingWatchTest, LongestUnbrokenStandOfAnyTrainOutsideAStation) {
  ASSERT_NE(trains[0], nullptr);
  ASSERT_NE(trains[1], nullptr);
  Kovrail::StandingWatch watch;
  BaseTrain& first = *trains[0];
  BaseTrain& second = *trains[1];
  first.Speed = 0.0f;
  second.Speed = 0.0f;
  second.SetStationId(3);  // standing at a platform does not count
  watch.Frame(trains, 10.0);
  // The first train has stood from 10 to 40, which gives 30.
  watch.Frame(trains, 40.0);
  EXPECT_DOUBLE_EQ(watch.LongestWaitOutsideStation(), 30.0);

  first.Speed = 5.0f;  // moving ends the stand
  watch.Frame(trains, 50.0);
  first.Speed = 0.05f;  // below 0.1 km/h counts as standing
  watch.Frame(trains, 60.0);
  // This stand lasts 80 - 60 = 20, less than the 30 already recorded.
  watch.Frame(trains, 80.0);
  EXPECT_DOUBLE_EQ(watch.LongestWaitOutsideStation(), 30.0) << "the longest stand is kept";

  second.SetStationId(0);
  watch.Frame(trains, 90.0);
  // The first train has stood since 60, so 135 - 60 = 75. The second counts only from 90, after it
  // left the station, which gives 45.
  watch.Frame(trains, 135.0);
  EXPECT_DOUBLE_EQ(watch.LongestWaitOutsideStation(), 75.0) << "a stand still going on counts";
}

}  // namespace
