/*
 * Checks how the computer train's controller turns speed codes and target points into the train's
 * speed. The fixture lays a straight line, spawns one train on it and keeps pointers to its
 * controller and its ARS. The tests then either send codes through the ARS and let simulated time
 * run, or write the controller's fields and call Calculate for a single step. Each test asserts
 * Ready() first, since a failed spawn leaves the pointers null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ai/AITrainController.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/systems/ARS_Arcade.h"
#include "tests/game/ai/TrafficTestSupport.h"

namespace {

using namespace Kovrail;
using Signalling::ALSCode;

// A computer train without its driver on a straight line with no speed codes: the test
// hands the codes and targets to the controller itself.
class AITrainControllerTest : public traffic_tests::TrafficFixture {
 protected:
  AITrainControllerTest() {
    train_tests::Line line;
    line.Straight(200);
    line.Make<SpawnPoint>(30).Direction = true;
    Route& route = UseRoute(line);
    spawner = MakeAISpawner(false);
    train = spawner->CreateTrain(SpawnPointAt(route, 30));
    controller = train ? ControllerOf(*train) : nullptr;
    ars = train ? train->GetGameObject().GetComponent<Systems::ITrainARS>() : nullptr;
  }

  bool Ready() const { return train && controller && ars; }

  std::shared_ptr<TrainSpawner> spawner;
  BaseTrain* train = nullptr;
  AI::AITrainController* controller = nullptr;
  Systems::ITrainARS* ars = nullptr;
};

TEST_F(AITrainControllerTest, FirstCodeSetsTheSpeedAtOnceLaterCodesRampToTheirSpeed) {
  ASSERT_TRUE(Ready());
  EXPECT_EQ(train->Speed, 0.0f);
  ars->SetCurrentCode(ALSCode::ALS60);
  EXPECT_EQ(train->Speed, 60.0f);
  EXPECT_TRUE(controller->firstGotAls);

  ars->SetCurrentCode(ALSCode::ALS40);
  EXPECT_EQ(train->Speed, 60.0f) << "only the first code sets the speed";
  const double start = engine::Time::Elapsed();
  // Ten seconds at 1.2 km/h per second take off 12 km/h, so 60 falls to just under 48; the lower
  // bound leaves 3.5 km/h for drag.
  RunUntilTime(start + 10.0);
  // 1.2 km/h per second from the driver, a little more from the rolling drag.
  EXPECT_LT(train->Speed, 60.0f - 12.0f);
  EXPECT_GT(train->Speed, 60.0f - 12.0f - 3.5f);
  // The whole drop of 20 km/h takes at most about 17 s, so by 25 s the speed must have settled at
  // 40 and not run below it.
  RunUntilTime(start + 25.0);
  EXPECT_NEAR(train->Speed, 40.0f, 0.01f);

  ars->SetCurrentCode(ALSCode::ALS0);  // rolls to a stop
  RunUntilTime(start + 70.0);
  EXPECT_EQ(train->Speed, 0.0f);
}

TEST_F(AITrainControllerTest, TheLowestFlagOfACodeDecidesTheSpeed) {
  ASSERT_TRUE(Ready());
  ars->SetCurrentCode(ALSCode::None);
  EXPECT_FALSE(controller->firstGotAls) << "None is not a code to go by";
  EXPECT_EQ(train->Speed, 0.0f);

  const struct {
    ALSCode code;
    float speed;
  } cases[] = {
      {ALSCode::ALS40 | ALSCode::ALS80, 40.0f},
      {ALSCode::ALSOCh, 20.0f},
      {ALSCode::ALS0, 0.0f},  // the train rolls to a stop
      {ALSCode::ALS80, 80.0f},
      {ALSCode::None, 80.0f},  // changes nothing
      {ALSCode::ALS70 | ALSCode::ALS60, 60.0f},
  };
  // The rows share one controller and their order matters: None expects the 80 left by the row
  // before it.
  for (const auto& c : cases) {
    ars->SetCurrentCode(c.code);
    EXPECT_EQ(controller->targetSpeed, c.speed) << ToString(c.code);
  }
}

TEST_F(AITrainControllerTest, OneStepTowardTheSpeedOrAlongTheApproach) {
  ASSERT_TRUE(Ready());
  t.Frame();  // one frame of 1/60 s: the step length of the direct calls below
  const float step = 1.2f / 60.0f;
  // Read once for all rows: they call Calculate without running a frame, so the train does not
  // move between them.
  const glm::vec3 head = HeadPosition(*train);
  // The easing counts the way to a point 10 m short of the target: with 190 of 200 m left, 60 km/h
  // becomes about 59.92.
  const float easedFrom200 = 60.0f * (1.0f - std::exp2(-10.0f * 190.0f / 200.0f));
  const struct {
    const char* what;
    float targetSpeed;
    float speedAtTarget;  // negative: no target
    float targetDistance;
    float speedBefore;
    float expected;
  } cases[] = {
      {"slows toward the code's speed", 40, -1, 0, 60, 60 - step},
      {"lands on the speed when closer than a step", 40, -1, 0, 40 - step / 2, 40},
      {"speeds up", 20, -1, 0, 0, step},
      {"eases along the approach", 60, 60, 200, 60, easedFrom200},
      {"a standing train far from its target starts", 60, 0, 100, 0, step},
      {"and drops back once at 10 km/h", 60, 0, 100, 10, 0},
      {"within 15 m it stays", 60, 0, 14, 0, 0},
      {"inside the stop distance it stops", 60, 60, 8, 60, 0},
  };
  for (const auto& c : cases) {
    controller->targetSpeed = c.targetSpeed;
    if (c.speedAtTarget < 0.0f) {
      controller->ClearTargetPoint();
    } else {
      // The speed when the target is set is separate from the speed before the step, so a row can
      // set a target at a standstill and then step at 10 km/h.
      train->Speed = c.speedAtTarget;
      controller->SetTargetPoint(head + glm::vec3(0.0f, 0.0f, c.targetDistance));
      EXPECT_NEAR(controller->initialDistance, c.targetDistance, 1e-3f) << c.what;
    }
    train->Speed = c.speedBefore;
    controller->Calculate();
    EXPECT_NEAR(train->Speed, c.expected, 1e-4f) << c.what;
  }
}

TEST_F(AITrainControllerTest, AStopTargetKeepsItsPlaceOnTheTrackWhenTheWorldShifts) {
  ASSERT_TRUE(Ready());
  ars->SetCurrentCode(ALSCode::ALS40);
  t.Frame();
  // The train should halt 10 m short of the target, 140 m from here; taken before it moves on.
  const float stopAt = HeadPosition(*train).z + 150.0f - 10.0f;
  controller->SetTargetPoint(HeadPosition(*train) + glm::vec3(0.0f, 0.0f, 150.0f));
  t.Frames(60);

  // What the floating origin does: the scene's roots and the route back by 50 m.
  const glm::vec3 shift(0.0f, 0.0f, 50.0f);
  engine::World& world = train->GetGameObject().GetWorld();
  for (engine::GameObject* root : world.GetActiveScene().GetRootGameObjects())
    root->GetTransform().SetPosition(root->GetTransform().GetPosition() - shift);
  manager->route->Move(shift);

  RunUntilTime(engine::Time::Elapsed() + 60.0);
  EXPECT_EQ(train->Speed, 0.0f);
  // In the shifted coordinates the same place on the track lies 50 m lower; a target left at its
  // old coordinates would stop the train 50 m too far along.
  EXPECT_NEAR(HeadPosition(*train).z, stopAt - shift.z, 0.5f);
}

}  // namespace
