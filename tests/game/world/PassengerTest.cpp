/*
 * Follows passengers from their pools into a wagon and out again: filling places, choosing a
 * wagon, walking to a doorway and alighting at a stop. The tests lay the line, create the
 * passengers and wake the manager, in that order, before they make a train. MakeTrain takes the
 * number of wagons, then the seats and the standing places in each. A passenger taken from a pool
 * stays out of it until a wagon drops them, so the number of idle ones shows who has left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "game/world/DefaultAnimator.h"
#include "tests/game/world/WorldTestSupport.h"

namespace world_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::Passenger;
using Kovrail::Wagon;

class PassengerTest : public WorldFixture {
 protected:
  // Takes a passenger out of the pools at the given point. The quaternion lists w first, so this
  // is the identity, with no rotation.
  Passenger* Take(const glm::vec3& at = glm::vec3(0.0f)) {
    return passengers->GetPassenger(at, glm::quat(1, 0, 0, 0));
  }
  // The pose is read from the animator's flag, since a seated and a standing passenger are both
  // simply placed as far as the wagon's counters go.
  static bool Sits(const Passenger& passenger) {
    return passenger.GetGameObject().GetComponent<engine::Animator>()->GetBool("sit");
  }
  // Adds up all the pools, so a returned passenger is counted whichever pool they go back to.
  // Passengers who were taken but refused by a wagon are not idle, so tests compare counts from
  // before and after.
  std::size_t Idle() const {
    std::size_t idle = 0;
    for (const auto& pool : passengers->passengersPool) idle += pool->pooledObjects.size();
    return idle;
  }
};

TEST_F(PassengerTest, WagonFillsItsSeatsBeforeAnyStandingPlace) {
  BuildLine();
  MakePassengers(10);
  WakeManager();
  BaseTrain* train = MakeTrain(1, 2, 5);
  Wagon& wagon = *train->Wagons[0];
  ASSERT_EQ(wagon.FreePlaces, 7);

  std::vector<Passenger*> placed;
  // Of the 7 places 2 are seats, so the first two passengers sit and the third has to stand. That
  // leaves no free seat and 4 of the 5 standing places.
  for (int i = 0; i < 3; ++i) {
    placed.push_back(Take());
    ASSERT_TRUE(wagon.PlacePassenger(*placed.back()));
  }
  EXPECT_TRUE(Sits(*placed[0]));
  EXPECT_TRUE(Sits(*placed[1]));
  EXPECT_FALSE(Sits(*placed[2]));
  EXPECT_TRUE(wagon.FreeSittingPlacesIndexes.empty());
  EXPECT_EQ(wagon.FreePlacesIndexes.size(), 4u);
  EXPECT_EQ(wagon.FreePlaces, 4);
  EXPECT_EQ(wagon.TakenPlaces, 3);
  EXPECT_EQ(train->TotalPassengers, 3);
  for (const Passenger* passenger : placed) {
    EXPECT_EQ(passenger->GetTransform().GetParent(), wagon.JitterTransform.Get());
    // The wagon's record and the scene must agree: some place has to name this passenger, be
    // marked occupied and have the passenger's own local position.
    bool atItsPlace = false;
    for (const auto& place : wagon.PassengerPlaces)
      atItsPlace |= place.Transform.Get() == &passenger->GetTransform() && place.IsOccupied &&
                    passenger->GetTransform().GetLocalPosition() == place.Position;
    EXPECT_TRUE(atItsPlace);
  }

  // Full: nobody more fits; a place let go is offered again.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(wagon.PlacePassenger(*Take()));
  EXPECT_FALSE(wagon.PlacePassenger(*Take()));
  // Read after the refused passenger was taken, so the difference below comes from the drop alone.
  const std::size_t idle = Idle();
  wagon.DropPassenger(5);
  EXPECT_EQ(wagon.FreePlaces, 1);
  EXPECT_EQ(Idle(), idle + 1) << "the alighting passenger is back in its pool";
  EXPECT_TRUE(wagon.PlacePassenger(*Take()));
}

struct FreeWagonCase {
  // Becomes the end of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<int> freePlaces;  // per wagon
  std::vector<bool> entrances;  // per wagon: an entrance faces the platform
  std::size_t nearWagon;        // the passenger stands next to this one
  // Index of the wagon to be chosen, or -1 when no wagon has both room and an entrance.
  int expected;
};

class FindFreeWagon : public PassengerTest, public ::testing::WithParamInterface<FreeWagonCase> {};

TEST_P(FindFreeWagon, PrefersTheNearestThenSearchesOutwardLowerSideFirst) {
  const FreeWagonCase& c = GetParam();
  BuildLine();
  MakePassengers(2);
  WakeManager();
  BaseTrain* train = MakeTrain(static_cast<int>(c.freePlaces.size()), 2, 8);
  // Only the counter and the flag are overwritten, and the lists of free places keep their
  // original contents. That is enough here, because the test only asks for a choice and nobody
  // boards.
  for (std::size_t k = 0; k < c.freePlaces.size(); ++k) {
    train->Wagons[k]->FreePlaces = static_cast<std::uint16_t>(c.freePlaces[k]);
    train->Wagons[k]->CanPlacePassengers = c.entrances[k];
  }
  // Three metres to the side of a wagon keeps that wagon the nearest one.
  Passenger* passenger = Take(PositionOf(*train->Wagons[c.nearWagon]) + glm::vec3(3, 0, 0));
  EXPECT_EQ(passenger->FindFreeWagon(dynamic_cast<Kovrail::PlayerTrain*>(train)), c.expected);
}

// In LowerSideFirst the search starts at full wagon 2 and tries 1 before 3, so 1 wins although
// both have 5 places. FarEndFromTheLast starts at 4 and has to go all the way down to 0.
// RoomButNoEntrance shows that free places alone don't qualify a wagon.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindFreeWagon,
    ::testing::Values(FreeWagonCase{"NearestHasRoom", {5, 5, 5, 5, 5}, {1, 1, 1, 1, 1}, 2, 2},
                      FreeWagonCase{"NearestFullNextUp", {0, 5, 0, 0, 5}, {1, 1, 1, 1, 1}, 0, 1},
                      FreeWagonCase{"LowerSideFirst", {0, 5, 0, 5, 0}, {1, 1, 1, 1, 1}, 2, 1},
                      FreeWagonCase{"FarEndFromTheLast", {5, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, 4, 0},
                      FreeWagonCase{"RoomButNoEntrance", {5, 5, 0, 0, 0}, {0, 1, 1, 1, 1}, 0, 1},
                      FreeWagonCase{"AllFull", {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, 3, -1},
                      FreeWagonCase{"SingleWagonFull", {0}, {1}, 0, -1},
                      FreeWagonCase{"SingleWagonWithoutEntrance", {5}, {0}, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
  const char* name;
  // Passengers due to leave the whole train. Each wagon's share is this number divided by all five
  // wagons and rounded down, the one without an entrance included: 18 gives 3, where dividing by
  // four would give 4.
  int mustLeave;
  int expectedLeftPerWagon;  // of 20 aboard each
};

class DropShares : public PassengerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropShares, EachWagonWithAnEntranceLetsItsShareOutOncePerStop) {
  const DropCase& c = GetParam();
  BuildLine();
  MakePassengers(100);
  WakeManager();
  BaseTrain* train = MakeTrain(5, 4, 16);
  auto* player = dynamic_cast<Kovrail::PlayerTrain*>(train);
  // Five wagons of 20 take all 100 passengers, which leaves the pools empty. Whoever is idle at
  // the end must therefore have alighted.
  Load(*train, 20);
  // The last wagon stands past the platform's end.
  DoorsOf(*train->Wagons[4]).entrances.clear();
  for (Wagon* wagon : train->Wagons) wagon->OnPlatform();

  player->DropPassengers(c.mustLeave);
  // The second call must change nothing. With a share of 3, a wagon that let people out again
  // would end at 14 and not 17.
  player->DropPassengers(c.mustLeave);  // the platform repeats it every frame
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(train->Wagons[k]->TakenPlaces, 20 - c.expectedLeftPerWagon) << k;
    // The flag is set even when the share rounds down to nobody, as with 3 leaving.
    EXPECT_TRUE(train->Wagons[k]->DroppedPassengers);
  }
  EXPECT_EQ(train->Wagons[4]->TakenPlaces, 20);
  EXPECT_FALSE(train->Wagons[4]->DroppedPassengers) << "not done for a stop it never made";
  EXPECT_EQ(Idle(), static_cast<std::size_t>(4 * c.expectedLeftPerWagon));
}

// The last case empties the four wagons that have an entrance, while the fifth keeps its 20.
INSTANTIATE_TEST_SUITE_P(Cases, DropShares,
                         ::testing::Values(DropCase{"ShareOfFive", 18, 3},
                                           DropCase{"ShareRoundsToNobody", 3, 0},
                                           DropCase{"WholeLoadEmptiesEveryWagon", 100, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 60 frames per second a passenger covers 1/60 m per frame.
TEST_F(PassengerTest, WalksToTheDoorwayFacingItAndIsPlacedOnArrival) {
  BuildLine();
  MakePassengers(2);
  WakeManager();
  BaseTrain* train = MakeTrain(1, 2, 2);
  Wagon& wagon = *train->Wagons[0];
  wagon.OnPlatform();
  const glm::vec3 doorway = DoorsOf(wagon).entrances[0]->GetPosition();
  // Starting 1 m along +X from the doorway means the walk, and so the facing, is along -X.
  Passenger* passenger = Take(doorway + glm::vec3(1.0f, 0.0f, 0.0f));
  int came = 0;
  auto watch = passenger->OnPassengerCame.Subscribe([&] { ++came; });
  // A detached subscription has no handle to end it, and the one above is still held when the
  // passenger arrives. A subscriber count of zero afterwards therefore shows that arrival itself
  // clears the event.
  passenger->OnPassengerCame.Subscribe([&] { ++came; }).Detach();
  auto* animator = passenger->GetGameObject().GetComponent<engine::Animator>();

  passenger->CanBoard = true;
  passenger->Board(dynamic_cast<Kovrail::PlayerTrain*>(train));
  // After 53 frames the passenger has covered about 0.883 m and has 0.117 m to go, just outside
  // the arrival distance.
  t.Frames(53);
  EXPECT_FALSE(passenger->InTrain);
  EXPECT_TRUE(passenger->IsWalking);
  EXPECT_TRUE(animator->GetBool("walk"));
  EXPECT_NEAR(glm::distance(PositionOf(*passenger), doorway), 1.0f - 53.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(passenger->GetTransform().Forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);

  // Two more frames leave about 0.083 m. Stopping after one would leave exactly 0.1 m, where
  // rounding could decide the result.
  t.Frames(2);  // within 0.1 m
  EXPECT_TRUE(passenger->InTrain);
  EXPECT_FALSE(passenger->IsWalking);
  EXPECT_FALSE(animator->GetBool("walk"));
  EXPECT_EQ(passenger->ArrivedTrain(), nullptr);
  EXPECT_EQ(came, 2);
  EXPECT_EQ(passenger->OnPassengerCame.SubscriberCount(), 0u);
  EXPECT_EQ(wagon.TakenPlaces, 1);
  t.Frames(10);
  EXPECT_EQ(came, 2) << "raised once";
}

TEST_F(PassengerTest, WaitsWhileBoardingIsNotAllowedOrNoWagonHasRoom) {
  BuildLine();
  MakePassengers(2);
  WakeManager();
  // One seat and no standing places, so a single other passenger is enough to fill the train.
  BaseTrain* train = MakeTrain(1, 1, 0);
  Wagon& wagon = *train->Wagons[0];
  wagon.OnPlatform();
  const glm::vec3 start = DoorsOf(wagon).entrances[0]->GetPosition() + glm::vec3(1, 0, 0);
  Passenger* passenger = Take(start);
  passenger->Board(dynamic_cast<Kovrail::PlayerTrain*>(train));

  t.Frames(10);  // not allowed to board yet
  EXPECT_EQ(PositionOf(*passenger), start);
  passenger->CanBoard = true;
  // No frame may run between allowing boarding and this line, or the waiting passenger could set
  // off while the place was still free.
  wagon.PlacePassenger(*Take());  // the last place goes to somebody else
  t.Frames(10);
  EXPECT_EQ(PositionOf(*passenger), start);
  EXPECT_FALSE(passenger->IsWalking);
  EXPECT_EQ(passenger->FreeWagonIndex, -1);
}

}  // namespace
}  // namespace world_tests
