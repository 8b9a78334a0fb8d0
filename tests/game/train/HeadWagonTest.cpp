/*
 * Checks what a head wagon does as the driving end of a train: its head lights, the announcement
 * of its cab state, its handling of route points, and the handover to the other head when the
 * train reverses. Most of it hangs on whether the cab is enabled, so tests switch the cab and then
 * look at the lights, or at which of the point's action, the receivers and the wagon's own
 * handling took place. A counting point just ahead of the leading bogie records the actions, and
 * the bogie distance decides how near to it the train starts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::HeadWagon;

// With 5 m between points, point n lies at z = 5n: the spawn point 20 at 100, the counting point
// 21 at 105.
constexpr glm::vec3 kAlongZ(0.0f, 0.0f, 5.0f);

class HeadWagonTest : public TrainFixture {
 protected:
  // A train behind z = 100 whose front head wagon's first bogie heads for a counting point
  // at z = 105, standing `bogeyDistance` - 4 m past the spawn point.
  BaseTrain* TrainBeforeCountingPoint(int wagons, float bogeyDistance,
                                      const TrainParts& base = {}) {
    Line line;
    line.Straight(60, kAlongZ);
    line.Make<Kovrail::SpawnPoint>(20).Direction = true;
    point = &line.Make<CountingPoint>(21);
    Kovrail::Route& route = UseRoute(line);
    TrainParts parts = base;
    // A distance of 6.5 puts the bogie at z = 102.5, 2.5 m short of the counting point; 8.01 puts
    // it at 104.01, 0.99 m short.
    parts.bogeyDistance = bogeyDistance;
    return MakeSpawner(parts, wagons, 8.0f)->CreateTrain(SpawnPointAt(route, 20));
  }

  // The front car is the last in the list. The cast gives null if that car is no head wagon.
  static HeadWagon* Front(BaseTrain* train) {
    return dynamic_cast<HeadWagon*>(train->Wagons.back());
  }

  CountingPoint* point = nullptr;
};

TEST_F(HeadWagonTest, HeadLightSwitchSurvivesTheCabBeingSwitchedOff) {
  TrainParts parts;
  parts.headComponents = R"({"type": "TrainTest.FakeHeadLight"})";
  BaseTrain* train = TrainBeforeCountingPoint(2, 6.5f, parts);
  ASSERT_NE(train, nullptr);
  HeadWagon* head = Front(train);
  auto* lights = head->GetGameObject().GetComponent<FakeHeadLight>();

  // Off: enabling the cab does not switch them on.
  head->DisableCabine();
  head->EnableCabine();
  EXPECT_FALSE(lights->IsLit());

  EXPECT_TRUE(head->ChangeHeadLightsState(true));
  EXPECT_TRUE(head->HeadLightEnabled);
  // Two states are kept apart: HeadLightEnabled remembers the switch, while the lamps burn only if
  // the cab is on as well. That is how enabling the cab can bring the light back.
  head->DisableCabine();
  EXPECT_FALSE(lights->IsLit());
  EXPECT_TRUE(head->HeadLightEnabled);
  head->EnableCabine();
  EXPECT_TRUE(lights->IsLit());

  // The train's own switch toggles through the active head.
  train->EnableHeadLight();
  EXPECT_TRUE(train->HeadLightEnabled);
  train->EnableHeadLight();
  EXPECT_FALSE(train->HeadLightEnabled);
  EXPECT_FALSE(head->HeadLightEnabled);
  EXPECT_FALSE(lights->IsLit());
}

TEST_F(HeadWagonTest, WithoutHeadLightModelTheSwitchStaysOff) {
  BaseTrain* train = TrainBeforeCountingPoint(2, 6.5f);
  ASSERT_NE(train, nullptr);
  HeadWagon* head = Front(train);
  // The call returns the state actually reached, not the one asked for.
  EXPECT_FALSE(head->ChangeHeadLightsState(true));
  EXPECT_FALSE(head->HeadLightEnabled);
}

TEST_F(HeadWagonTest, EveryWriteOfTheCabStateIsAnnounced) {
  BaseTrain* train = TrainBeforeCountingPoint(2, 6.5f);
  ASSERT_NE(train, nullptr);
  HeadWagon* head = Front(train);
  std::vector<bool> raised;
  auto subscription = head->CabineStateChanged.Subscribe([&](bool state) {
    EXPECT_EQ(head->IsEnabled(), state);  // stored before the event
    raised.push_back(state);
  });
  head->SetIsEnabled(true);
  // Writing the same value again still raises the event, so subscribers must cope with repeats.
  head->SetIsEnabled(true);
  head->DisableCabine();
  EXPECT_EQ(raised, (std::vector<bool>{true, true, false}));
}

TEST_F(HeadWagonTest, DrivingEndRunsTheActionAndReceiversEveryFrame) {
  TrainParts parts;
  parts.headComponents = R"({"type": "TrainTest.FakeReceiver"})";
  // The leading bogie is 2.5 m short of the point: the wagon's own handling waits, the
  // point's action and the receivers do not.
  BaseTrain* train = TrainBeforeCountingPoint(2, 6.5f, parts);
  ASSERT_NE(train, nullptr);
  HeadWagon* head = Front(train);
  auto* receiver = head->GetGameObject().GetComponent<FakeReceiver>();
  auto* rearReceiver = train->Wagons[0]->GetGameObject().GetComponent<FakeReceiver>();

  t.Frames(3);
  EXPECT_EQ(point->actions, 3);
  EXPECT_EQ(receiver->points, (std::vector<std::uint16_t>{21, 21, 21}));
  // At 2.5 m the wagon has not yet taken the point as used, although the action and the receivers
  // have already had it three times.
  EXPECT_EQ(head->UsedPointId, 65535);
  EXPECT_TRUE(rearReceiver->points.empty());  // the rear cab is off
}

TEST_F(HeadWagonTest, WithTheCabOffOnlyTheWagonsOwnHandlingRuns) {
  TrainParts parts;
  parts.headComponents = R"({"type": "TrainTest.FakeReceiver"})";
  BaseTrain* train = TrainBeforeCountingPoint(2, 8.01f, parts);  // 0.99 m from the point
  ASSERT_NE(train, nullptr);
  HeadWagon* head = Front(train);
  auto* receiver = head->GetGameObject().GetComponent<FakeReceiver>();
  head->DisableCabine();  // the player walks outside

  t.Frames(3);
  EXPECT_EQ(point->actions, 0);
  EXPECT_TRUE(receiver->points.empty());
  // Being 0.99 m away is near enough for the wagon's own handling, which records the point even
  // with the cab off.
  EXPECT_EQ(head->UsedPointId, 21);
}

TEST_F(HeadWagonTest, ReversingTheTrainMovesTheDrivingEndToTheOtherHead) {
  // Five cars rather than two, so that there is a middle wagon to look at as well.
  auto* train = dynamic_cast<Kovrail::PlayerTrain*>(TrainBeforeCountingPoint(5, 6.5f));
  ASSERT_NE(train, nullptr);
  auto* front = Front(train);
  auto* rear = dynamic_cast<HeadWagon*>(train->Wagons[0]);
  train->ReverseTrain();
  EXPECT_EQ(train->ReverserPosition, Kovrail::ReverserPosition::Backward);
  EXPECT_FALSE(front->IsEnabled());
  EXPECT_TRUE(front->IsReversed());
  EXPECT_TRUE(rear->IsEnabled());
  EXPECT_FALSE(rear->IsReversed());
  EXPECT_EQ(train->ActiveHeadWagon.Get(), rear);
  EXPECT_EQ(train->LastWagon.Get(), front);
  // The middle wagon was turned about relative to the train before; with the heading reversed it
  // now faces the right way.
  EXPECT_FALSE(train->Wagons[2]->IsReversed());
}

}  // namespace
}  // namespace train_tests
