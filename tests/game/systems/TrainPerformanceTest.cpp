// The authored trains' performance, measured the way a train is tested on a test line: full
// traction from standstill and full service braking, on level track and up a 25 per mille
// grade, with the train's own content and the train's own rules. The ranges are the
// published figures of the real trains.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "game/route/ALSPoint.h"
#include "game/systems/ARS_Arcade.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;
using Signalling::ALSCode;

constexpr float kPerformanceFrame = 1.0f / 60.0f;

struct Range {
  float low;
  float high;
};

// What the test line shows of one model, and the published figures it must match.
struct Model {
  const char* name;
  const char* spawner;
  const char* aiSpawner;    // the computer train of the model
  Range startAcceleration;  // m/s^2, the first 10 km/h
  Range to60;               // seconds from the first movement
  Range to80;
  Range levelBalance;     // km/h, full traction on level track
  float gradeBalanceMin;  // km/h, full traction up 25 per mille
  Range serviceBraking;   // m/s^2, full service brake from 60 to 10 km/h
};

struct Figures {
  float startAcceleration = 0.0f;
  float to60 = 0.0f;
  float to80 = 0.0f;
  float levelBalance = 0.0f;
  float gradeBalance = 0.0f;
  float serviceBraking = 0.0f;
  float aiTo80 = 0.0f;  // the computer train, running free from standstill
};

class TrainPerformanceTest : public train_tests::TrainFixture,
                             public ::testing::WithParamInterface<Model> {
 protected:
  static constexpr float kSpacing = 10.0f;
  static constexpr int kPoints = 1400;  // 14 km: room for five minutes at 90 km/h
  static constexpr int kSpawnAt = 20;

  // A train of `spawner` on a straight line rising `grade` metres per metre, with the
  // speed code 80 in force.
  BaseTrain* Spawn(const char* spawnerPath, float grade) {
    train_tests::Line line;
    line.Straight(kPoints, glm::vec3(0.0f, grade * kSpacing, kSpacing));
    line.Make<ALSPoint>(5).ALSCode = ALSCode::ALS80;
    line.Make<SpawnPoint>(kSpawnAt).Direction = true;
    Route& route = UseRoute(line);
    assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    auto spawner = assets->Load<TrainSpawner>(spawnerPath);
    EXPECT_NE(spawner, nullptr);
    BaseTrain* train = spawner ? spawner->CreateTrain(SpawnPointAt(route, kSpawnAt)) : nullptr;
    EXPECT_NE(train, nullptr);
    return train;
  }

  // The player's train; the supervision's top limit is lifted so that it never cuts the
  // traction being measured.
  PlayerTrain* TrainOnLine(float grade) {
    auto* train = dynamic_cast<PlayerTrain*>(Spawn(GetParam().spawner, grade));
    if (!train) return nullptr;
    auto* ars = dynamic_cast<Systems::ARS_Arcade*>(train->TrainARS.Get());
    EXPECT_NE(ars, nullptr);
    if (ars) ars->ArsLimits.back() = 200;
    return train;
  }

  // Frames until `done` holds (at most `limit` seconds); seconds taken, or infinity.
  float SecondsUntil(const std::function<bool()>& done, float limit) {
    for (float time = 0.0f; time < limit; time += kPerformanceFrame) {
      if (done()) return time;
      t.Frame();
    }
    return std::numeric_limits<float>::infinity();
  }

  // Runs until the speed has changed by less than 0.1 km/h over 20 s.
  float BalancingSpeed(PlayerTrain& train) {
    float before = train.Speed;
    for (int window = 0; window < 20; ++window) {
      t.Frames(20 * 60);
      if (std::abs(train.Speed - before) < 0.1f) break;
      before = train.Speed;
    }
    return train.Speed;
  }

  void FullTraction(PlayerTrain& train) {
    train.TrainController->SetPosition(train.TrainController->MaxForwardPosition());
  }

  Figures Measure() {
    Figures figures;
    if (PlayerTrain* level = TrainOnLine(0.0f)) {
      PlayerTrain& train = *level;
      FullTraction(train);
      EXPECT_LT(SecondsUntil([&] { return train.Speed > 0.0f; }, 5.0f), 5.0f);
      const float to10 = SecondsUntil([&] { return train.Speed >= 10.0f; }, 30.0f);
      figures.startAcceleration = 10.0f / 3.6f / to10;
      figures.to60 = to10 + SecondsUntil([&] { return train.Speed >= 60.0f; }, 120.0f);
      figures.to80 = figures.to60 + SecondsUntil([&] { return train.Speed >= 80.0f; }, 120.0f);
      figures.levelBalance = BalancingSpeed(train);
      RemoveTrain(train);
    }
    if (PlayerTrain* graded = TrainOnLine(0.025f)) {
      FullTraction(*graded);
      figures.gradeBalance = BalancingSpeed(*graded);
      RemoveTrain(*graded);
    }
    if (PlayerTrain* braked = TrainOnLine(0.0f)) {
      PlayerTrain& train = *braked;
      train.Speed = 63.0f;
      train.TrainController->SetPosition(-train.TrainController->MaxBackwardPosition());
      SecondsUntil([&] { return train.Speed <= 60.0f; }, 10.0f);
      const float seconds = SecondsUntil([&] { return train.Speed <= 10.0f; }, 60.0f);
      figures.serviceBraking = 50.0f / 3.6f / seconds;
      RemoveTrain(train);
    }
    if (BaseTrain* computer = Spawn(GetParam().aiSpawner, 0.0f)) {
      BaseTrain& train = *computer;
      t.Frame();
      train.Speed = 0.0f;  // it entered service running at the code's speed
      figures.aiTo80 = SecondsUntil([&] { return train.Speed >= 79.9f; }, 120.0f);
      RemoveTrain(train);
    }
    return figures;
  }
};

void ExpectWithin(const char* what, float value, Range range) {
  EXPECT_GE(value, range.low) << what;
  EXPECT_LE(value, range.high) << what;
}

TEST_P(TrainPerformanceTest, MatchesThePublishedFigures) {
  const Model& model = GetParam();
  const Figures f = Measure();
  std::printf(
      "%s: start %.2f m/s2, 0-60 %.1f s, 0-80 %.1f s, balancing %.1f km/h level, %.1f km/h "
      "at 25 per mille, service brake %.2f m/s2; computer train 0-80 %.1f s\n",
      model.name, f.startAcceleration, f.to60, f.to80, f.levelBalance, f.gradeBalance,
      f.serviceBraking, f.aiTo80);
  ExpectWithin("start acceleration", f.startAcceleration, model.startAcceleration);
  ExpectWithin("0 to 60 km/h", f.to60, model.to60);
  ExpectWithin("0 to 80 km/h", f.to80, model.to80);
  ExpectWithin("balancing speed, level", f.levelBalance, model.levelBalance);
  EXPECT_GE(f.gradeBalance, model.gradeBalanceMin) << "balancing speed, 25 per mille";
  ExpectWithin("service braking", f.serviceBraking, model.serviceBraking);
  // Traffic runs like the player's trains.
  EXPECT_NEAR(f.aiTo80, f.to80, 2.0f) << "computer train, 0 to 80 km/h";
}

// 81-717: 1.1 to 1.2 m/s^2 at the start and in service braking, 80 km/h in about 40 s,
// built for 90 km/h. M110, a modern metro train: 1.1 to 1.3 m/s^2 at the start, 80 km/h
// in under 30 s, and it holds the line's top speed up the grade.
const Model k81_717{"81-717",
                    "trains/81-717_Arcade.json",
                    "trains/81-717_AI.json",
                    {1.1f, 1.2f},
                    {18.0f, 28.0f},
                    {36.0f, 44.0f},
                    {86.0f, 90.0f},
                    60.0f,
                    {1.1f, 1.2f}};
const Model kM110{"M110",
                  "trains/M110_Arcade.json",
                  "trains/M110_AI.json",
                  {1.1f, 1.3f},
                  {10.0f, 20.0f},
                  {15.0f, 30.0f},
                  {86.0f, 95.0f},
                  80.0f,
                  {1.1f, 1.3f}};

INSTANTIATE_TEST_SUITE_P(Models, TrainPerformanceTest, ::testing::Values(k81_717, kM110),
                         [](const ::testing::TestParamInfo<Model>& info) {
                           return info.index == 0 ? std::string("E81_717") : std::string("M110");
                         });

}  // namespace
