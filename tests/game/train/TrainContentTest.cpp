#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/route/SpawnPoint.h"
#include "game/train/AITrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "game/train/TrainData.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::TrainSpawner;

// The authored trains: the catalogue loads without a complaint, and every spawner in it
// builds a five-car train of its type with the right kind of train root.
class TrainContentTest : public TrainFixture {
 protected:
  void SetUp() override {
    // Must come before the catalogue is loaded, since its path is relative to this root.
    assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    Line line;
    line.Straight(200, glm::vec3(0.0f, 0.0f, 5.0f));
    // Point 100 at 5 m spacing puts the spawn at z = 500.
    line.Make<Kovrail::SpawnPoint>(100).Direction = true;
    route = &UseRoute(line);
  }

  void ExpectBuildsItsTrain(const TrainSpawner& spawner, bool computer) {
    SCOPED_TRACE(spawner.GetPath());
    log.Clear();
    BaseTrain* train = spawner.CreateTrain(SpawnPointAt(*route, 100));
    ASSERT_NE(train, nullptr);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
    EXPECT_EQ(train->TrainType, spawner.Train);
    EXPECT_EQ(dynamic_cast<Kovrail::AITrain*>(train) != nullptr, computer);
    EXPECT_EQ(dynamic_cast<Kovrail::PlayerTrain*>(train) != nullptr, !computer);
    EXPECT_FALSE(train->TrainSystems.empty());
    ASSERT_EQ(train->Wagons.size(), 5u);
    // One wagon every m_WagonDistance along the track (the row is not in index order).
    std::vector<float> along;
    for (const Kovrail::Wagon* wagon : train->Wagons) along.push_back(PositionOf(*wagon).z);
    std::sort(along.begin(), along.end());
    for (std::size_t k = 1; k < along.size(); ++k)
      EXPECT_NEAR(along[k] - along[k - 1], spawner.m_WagonDistance, 1e-3f);
    auto* front = dynamic_cast<Kovrail::HeadWagon*>(train->Wagons.back());
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->IsEnabled());
    EXPECT_NE(front->GetPlayerSpawn(), nullptr);
    EXPECT_NE(front->JitterTransform.Get(), nullptr);
    // The train runs off without complaint.
    train->Speed = 40.0f;
    t.Frames(30);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
    // Measured from the spawn point, which the player's train's floating origin moves.
    EXPECT_GT(PositionOf(*front).z,
              route->Points()[100]->GetPosition().z - spawner.m_WagonDistance * 0.5f);
    // One player's train at a time: each brings its cab's camera and ears.
    RemoveTrain(*train);
  }

  Kovrail::Route* route = nullptr;
};

TEST_F(TrainContentTest, EveryAuthoredSpawnerBuildsItsTrain) {
  auto data = assets->Load<Kovrail::TrainData>("trains/TrainData.json");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
  ASSERT_EQ(data->ArcadeTrains.size(), 2u);
  ASSERT_EQ(data->AITrains.size(), 2u);
  for (const auto& spawner : data->ArcadeTrains) ExpectBuildsItsTrain(*spawner, false);
  for (const auto& spawner : data->AITrains) ExpectBuildsItsTrain(*spawner, true);
  using Kovrail::TrainType;
  EXPECT_EQ(data->GetTrain(TrainType::Type_M110, true, false)->Train, TrainType::Type_M110);
  // Compares the spawner itself, not just its type, because a player's train could have the same
  // type.
  EXPECT_EQ(data->GetTrain(TrainType::Type_81_71, true, true), data->AITrains[0].Get());
}

}  // namespace
}  // namespace train_tests
