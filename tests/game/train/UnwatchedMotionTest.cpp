#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/TrainBogey.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::Wagon;

// What a drive leaves behind: the motion the simulation reads, and the bogies' look.
struct DriveResult {
  std::vector<glm::vec3> positions;
  std::vector<glm::quat> rotations;
  std::vector<glm::vec3> bogies;       // track positions of every bogie
  std::vector<std::uint16_t> heading;  // the points the bogies head for
  std::vector<std::uint8_t> marks;     // occupancy of every route point
  std::vector<glm::quat> bogeyLocal;   // bogie frames relative to their wagon
  std::vector<glm::quat> wheelsLocal;
};

// Three cars running from a straight into a left-hand curve, in a world that is drawn or
// not. Each drive has its own world, seeded alike.
class CurveDrive : public TrainFixture {
 public:
  CurveDrive() = default;
  void TestBody() override {}
  using TrainFixture::t;

  BaseTrain* Spawn(bool drawn) {
    t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(drawn);
    engine::Random::InitState(5);
    Line line;
    line.Straight(40, glm::vec3(0.0f, 0.0f, 5.0f));
    glm::vec3 position = line[39].GetPosition();
    float heading = 0.0f;
    for (int i = 0; i < 60; ++i) {
      heading += glm::radians(1.5f);
      position += 5.0f * glm::vec3(std::sin(heading), 0.0f, std::cos(heading));
      line.Add(position);
    }
    line.Make<Kovrail::SpawnPoint>(30).Direction = true;
    route = &UseRoute(line);
    train = MakeSpawner({}, 3, 8.0f)->CreateTrain(SpawnPointAt(*route, 30));
    return train;
  }

  std::vector<Kovrail::TrainBogey*> Bogies() const {
    std::vector<Kovrail::TrainBogey*> all;
    for (Wagon* wagon : train->Wagons)
      for (auto* bogey : wagon->GetGameObject().GetComponentsInChildren<Kovrail::TrainBogey>())
        all.push_back(bogey);
    return all;
  }

  DriveResult Result() const {
    DriveResult result;
    for (const Wagon* wagon : train->Wagons) {
      result.positions.push_back(PositionOf(*wagon));
      result.rotations.push_back(wagon->GetTransform().GetRotation());
      result.bogies.push_back(wagon->m_FirstBogey);
      result.bogies.push_back(wagon->m_SecondBogey);
      result.heading.push_back(wagon->firstPoint->Id);
      result.heading.push_back(wagon->secondPoint->Id);
    }
    for (const auto& point : route->Points()) result.marks.push_back(point->GetOccipiedId());
    for (Kovrail::TrainBogey* bogey : Bogies()) {
      result.bogeyLocal.push_back(bogey->GetTransform().GetLocalRotation());
      for (const auto& wheels : bogey->_wheelPairs)
        result.wheelsLocal.push_back(wheels->GetLocalRotation());
    }
    return result;
  }

  Kovrail::Route* route = nullptr;
  BaseTrain* train = nullptr;
};

DriveResult DriveIntoTheCurve(bool drawn, DriveResult* start = nullptr) {
  CurveDrive drive;
  BaseTrain* train = drive.Spawn(drawn);
  if (!train) {
    ADD_FAILURE() << "no train";
    return {};
  }
  drive.t.Frame();  // bogies find their train
  if (start) *start = drive.Result();
  train->Speed = 36.0f;
  drive.t.Frames(900);  // 150 m: well into the curve
  return drive.Result();
}

TEST(UnwatchedMotionTest, AnUndrawnTrainMovesExactlyAsADrawnOneButLeavesItsBogiesAlone) {
  const DriveResult drawn = DriveIntoTheCurve(true);
  DriveResult start;
  const DriveResult undrawn = DriveIntoTheCurve(false, &start);
  ASSERT_EQ(drawn.positions.size(), 3u);

  // Bit for bit: the bodies, the bogies' track positions and the points they hold.
  EXPECT_EQ(undrawn.positions, drawn.positions);
  EXPECT_EQ(undrawn.rotations, drawn.rotations);
  EXPECT_EQ(undrawn.bogies, drawn.bogies);
  EXPECT_EQ(undrawn.heading, drawn.heading);
  EXPECT_EQ(undrawn.marks, drawn.marks);
  EXPECT_NE(start.positions, undrawn.positions);  // it did run

  // Drawn, the bogies turned into the curve and the wheels spun; undrawn, neither moved.
  ASSERT_EQ(drawn.bogeyLocal.size(), 6u);
  EXPECT_NE(drawn.bogeyLocal, start.bogeyLocal);
  EXPECT_NE(drawn.wheelsLocal, start.wheelsLocal);
  EXPECT_EQ(undrawn.bogeyLocal, start.bogeyLocal);
  EXPECT_EQ(undrawn.wheelsLocal, start.wheelsLocal);
}

TEST(UnwatchedMotionTest, BogiesTurnAndWheelsSpinAgainOnceTheWorldIsDrawn) {
  CurveDrive drive;
  BaseTrain* train = drive.Spawn(false);
  ASSERT_NE(train, nullptr);
  drive.t.Frame();
  train->Speed = 36.0f;
  drive.t.Frames(900);
  const DriveResult undrawn = drive.Result();

  drive.t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(true);
  drive.t.Frame();
  const DriveResult drawn = drive.Result();
  for (std::size_t i = 0; i < drawn.bogeyLocal.size(); ++i)
    EXPECT_NE(drawn.bogeyLocal[i], undrawn.bogeyLocal[i]) << "bogie " << i;
  for (std::size_t i = 0; i < drawn.wheelsLocal.size(); ++i)
    EXPECT_NE(drawn.wheelsLocal[i], undrawn.wheelsLocal[i]) << "wheels " << i;
}

}  // namespace
}  // namespace train_tests
