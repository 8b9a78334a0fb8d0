#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "game/drive/FloatingPointOrigin.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;

class FloatingPointOriginTest : public TrainFixture {
 protected:
  // Five cars behind x = 120 on a line along +X (a point every 5 m): the heads stand at
  // x = 116 and x = 84, so the train's midpoint is 100 m from the origin.
  BaseTrain* TrainWithFloatingOrigin() {
    Line line;
    line.Straight(120, glm::vec3(5.0f, 0.0f, 0.0f));
    line.Make<Kovrail::SpawnPoint>(24).Direction = true;
    route = &UseRoute(line);
    TrainParts parts;
    parts.rootComponents = R"({"type": "Kovrail.FloatingPointOrigin"})";
    BaseTrain* train = MakeSpawner(parts, 5, 8.0f)->CreateTrain(SpawnPointAt(*route, 24));
    origin = train ? train->GetGameObject().GetComponent<Kovrail::FloatingPointOrigin>() : nullptr;
    return train;
  }

  // The horizontal distance the floating origin measures.
  static float MidpointDistance(const BaseTrain& train) {
    const glm::vec3 first = PositionOf(*train.Wagons.front());
    const glm::vec3 last = PositionOf(*train.Wagons.back());
    return glm::length(glm::vec3((first.x + last.x) * 0.5f, 0.0f, (first.z + last.z) * 0.5f));
  }

  Kovrail::Route* route = nullptr;
  Kovrail::FloatingPointOrigin* origin = nullptr;
};

TEST_F(FloatingPointOriginTest, MidpointAtTheThresholdMovesNothing) {
  BaseTrain* train = TrainWithFloatingOrigin();
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->threshold, 100.0f);
  origin->threshold = MidpointDistance(*train);
  const glm::vec3 front = PositionOf(*train->Wagons.back());
  t.Frames(5);
  EXPECT_EQ(PositionOf(*train->Wagons.back()), front);
  EXPECT_EQ(route->Points()[24]->GetPosition(), glm::vec3(120.0f, 0.0f, 0.0f));
}

TEST_F(FloatingPointOriginTest, BeyondTheThresholdSceneAndRouteShiftTogether) {
  engine::GameObject* marker = t.Create("Station");
  marker->GetTransform().SetPosition(glm::vec3(50.0f, 3.0f, 7.0f));
  engine::GameObject* child = t.Create("Clock");
  child->GetTransform().SetParent(&marker->GetTransform());
  child->GetTransform().SetLocalPosition(glm::vec3(1.0f, 0.0f, 0.0f));

  BaseTrain* train = TrainWithFloatingOrigin();
  ASSERT_NE(origin, nullptr);
  origin->threshold = MidpointDistance(*train) - 0.01f;
  const glm::vec3 front = PositionOf(*train->Wagons.back());
  t.Frame();

  // The midpoint lands on the origin, height untouched.
  const float shift = front.x - PositionOf(*train->Wagons.back()).x;
  EXPECT_NEAR(shift, 100.0f, 1e-3f);
  EXPECT_NEAR(MidpointDistance(*train), 0.0f, 1e-3f);
  EXPECT_NEAR(marker->GetTransform().GetPosition().x, 50.0f - shift, 1e-4f);
  EXPECT_EQ(marker->GetTransform().GetPosition().y, 3.0f);
  EXPECT_EQ(marker->GetTransform().GetPosition().z, 7.0f);
  EXPECT_EQ(child->GetTransform().GetLocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(route->Points()[24]->GetPosition().x, 120.0f - shift, 1e-4f);

  // Route queries agree with the moved scene: the front head is still 4 m behind the spawn
  // point, and the train runs on along the track.
  const glm::vec3 expectedFront =
      route->GetPositionAtDistance(*route->Points()[24], glm::vec3(1, 0, 0), 4.0f, false, 100);
  EXPECT_NEAR(glm::distance(PositionOf(*train->Wagons.back()), expectedFront), 0.0f, 1e-3f);

  origin->threshold = 1000.0f;
  train->Speed = 36.0f;
  t.Frames(60);
  const glm::vec3 ran = PositionOf(*train->Wagons.back());
  EXPECT_NEAR(ran.x - expectedFront.x, 9.97f, 0.04f);
  EXPECT_NEAR(ran.z, 0.0f, 1e-4f);
  for (Kovrail::Wagon* wagon : train->Wagons) {
    EXPECT_NEAR(wagon->m_FirstBogey.z, 0.0f, 1e-4f);
    EXPECT_NEAR(wagon->m_SecondBogey.z, 0.0f, 1e-4f);
  }
}

// Drivers and the wagons' own point checks read the bogies' places in the steps before the
// wagons move again: those must already stand on the moved track.
TEST_F(FloatingPointOriginTest, BogiesStandOnTheMovedTrackBeforeTheWagonsMoveAgain) {
  BaseTrain* train = TrainWithFloatingOrigin();
  ASSERT_NE(origin, nullptr);
  origin->threshold = MidpointDistance(*train) - 0.01f;
  std::vector<glm::vec3> fromBody;
  for (Kovrail::Wagon* wagon : train->Wagons)
    fromBody.push_back(wagon->m_FirstBogey - PositionOf(*wagon));
  t.Frame();
  ASSERT_NEAR(MidpointDistance(*train), 0.0f, 1e-3f) << "the frame shifted the world";
  for (std::size_t i = 0; i < train->Wagons.size(); ++i) {
    const Kovrail::Wagon& wagon = *train->Wagons[i];
    EXPECT_NEAR(glm::distance(wagon.m_FirstBogey - PositionOf(wagon), fromBody[i]), 0.0f, 1e-3f)
        << "wagon " << i;
    EXPECT_NEAR(glm::distance(wagon.m_FirstBogey, wagon.m_SecondBogey), 2.0f * wagon.BogeyDistance,
                1e-3f)
        << "wagon " << i;
    EXPECT_NEAR(glm::distance(wagon.RotationCenter, PositionOf(wagon)), 0.0f, 1e-3f)
        << "wagon " << i;
  }
}

}  // namespace
}  // namespace train_tests
