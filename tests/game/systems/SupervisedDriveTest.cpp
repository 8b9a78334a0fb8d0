#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/route/ALSPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/systems/ARS_Arcade.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;
using Signalling::ALSCode;

// The authored 81-717 driven over a route file with four speed codes by a driver who keeps
// full traction unless the supervision says overspeed, and brakes for the end of the track.
class SupervisedDriveTest : public train_tests::TrainFixture {
 protected:
  static constexpr float kSpacing = 5.0f;  // metres between points
  static constexpr int kPoints = 600;      // a 3 km straight

  // Writes the route to a file and reads it back, as a drive does.
  Route& LoadRouteFile() {
    train_tests::Line line;
    line.Straight(kPoints, {0, 0, kSpacing});
    line.Make<ALSPoint>(10).ALSCode = ALSCode::ALS80;  // behind the spawn point
    line.Make<ALSPoint>(120).ALSCode = ALSCode::ALS60;
    line.Make<ALSPoint>(260).ALSCode = ALSCode::ALS40;
    line.Make<ALSPoint>(380).ALSCode = ALSCode::ALS70;
    line.Make<SpawnPoint>(40).Direction = true;
    JsonRoute written;
    written.Save(line.Build());
    const auto file = std::filesystem::temp_directory_path() /
                      ("kovrail-drive-" + std::to_string(::getpid()) + ".json");
    EXPECT_TRUE(written.WriteFile(file.string()));
    loaded = JsonRoute::LoadFile(file.string());
    std::filesystem::remove(file);
    manager->route = std::make_unique<Route>(*loaded);
    return *manager->route;
  }

  // The head wagon's centre as z along the line: the player's train carries the floating
  // origin, which moves the line under it.
  float HeadAlongLine() const {
    return train->ActiveHeadWagon->GetTransform().GetPosition().z -
           manager->route->Points()[0]->GetPosition().z;
  }

  std::unique_ptr<JsonRoute> loaded;
  PlayerTrain* train = nullptr;
};

TEST_F(SupervisedDriveTest, SupervisionHoldsEveryCodeAndTheTrainStopsAtTheEnd) {
  Route& route = LoadRouteFile();
  assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto spawner = assets->Load<TrainSpawner>("trains/81-717_Arcade.json");
  ASSERT_NE(spawner, nullptr);
  train = dynamic_cast<PlayerTrain*>(spawner->CreateTrain(SpawnPointAt(route, 40)));
  ASSERT_NE(train, nullptr);
  auto* ars = dynamic_cast<Systems::ARS_Arcade*>(train->TrainARS.Get());
  ASSERT_NE(ars, nullptr);
  Systems::ITrainController* controller = train->TrainController.Get();
  ASSERT_NE(controller, nullptr);

  const float trackEnd = (kPoints - 1) * kSpacing;
  std::vector<std::int32_t> limitsSeen;
  float worstExcess = -1000.0f;  // km/h over the limit once the train was under it
  float longestSlowdown = 0.0f;  // seconds from a lower code to a speed under it
  float sinceChange = 0.0f;
  bool underLimit = true;
  bool stopped = false;
  for (int frame = 0; frame < 60 * 600 && !stopped; ++frame) {
    const float front = HeadAlongLine();
    const float metresPerSecond = train->Speed / 3.6f;
    const float brakingDistance = metresPerSecond * metresPerSecond / (2.0f * 0.8f) + 30.0f;
    if (trackEnd - front < brakingDistance)
      controller->SetPosition(-controller->MaxBackwardPosition());
    else
      controller->SetPosition(ars->IsOverspeeding() ? 0 : controller->MaxForwardPosition());
    t.Frame();

    const std::int32_t limit = ars->CurrentLimit();
    if (limitsSeen.empty() || limitsSeen.back() != limit) {
      limitsSeen.push_back(limit);
      sinceChange = 0.0f;
      underLimit = false;
    }
    sinceChange += 1.0f / 60.0f;
    if (!underLimit && train->Speed <= static_cast<float>(limit)) {
      underLimit = true;
      longestSlowdown = std::max(longestSlowdown, sinceChange);
    }
    if (underLimit) worstExcess = std::max(worstExcess, train->Speed - static_cast<float>(limit));
    stopped = front > trackEnd - 300.0f && train->IsStopped();
  }

  EXPECT_EQ(limitsSeen, (std::vector<std::int32_t>{80, 60, 40, 70}));
  // A lower code is reached within seconds, and once under a limit the supervision brakes
  // as soon as traction pushes past it, so the overshoot stays small.
  EXPECT_LT(longestSlowdown, 20.0f);
  EXPECT_LT(worstExcess, 3.0f);
  EXPECT_GT(worstExcess, -5.0f) << "the driver kept full traction, so the train ran at the limit";
  EXPECT_TRUE(stopped);
  EXPECT_LT(HeadAlongLine(), trackEnd);
}

}  // namespace
