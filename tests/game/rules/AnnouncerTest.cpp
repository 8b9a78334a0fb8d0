/*
 * Drives the announcer through whole station visits and checks what it plays and which penalties
 * follow. A test sets the train's station, speed and doors with the fixture's helpers, each of
 * which runs a frame so that the rules see the change, and then reads the loudspeaker's play
 * count, the announcer's flags or the penalty list. Only the middle station gets a sequence in
 * `SetUp`, with one clip of one second each way, so the waits of 1.2 s outlast a clip. Penalties
 * are global, which is why table-driven tests reset them for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/drive/GameManager.h"
#include "game/drive/MapData.h"
#include "game/rules/Announcer.h"
#include "game/rules/AnnouncerRandomSound.h"
#include "game/rules/AnnouncerSound.h"
#include "game/rules/AnnouncerTimer.h"
#include "game/train/HeadWagon.h"
#include "tests/game/rules/DriveRulesFixture.h"

namespace rules_tests {
namespace {

using namespace Kovrail;

std::shared_ptr<BaseAnnouncerItem> Sound(double seconds) {
  auto item = std::make_shared<AnnouncerSound>();
  item->Clip = DriveRulesFixture::Clip(seconds);
  return item;
}

std::shared_ptr<BaseAnnouncerItem> Timer(float seconds) {
  auto item = std::make_shared<AnnouncerTimer>();
  item->Delay = seconds;
  return item;
}

// Both clips have the same length, so the duration of a sequence does not depend on which one is
// picked.
std::shared_ptr<BaseAnnouncerItem> RandomSound(double seconds) {
  auto item = std::make_shared<AnnouncerRandomSound>();
  item->Clips = {DriveRulesFixture::Clip(seconds), DriveRulesFixture::Clip(seconds)};
  return item;
}

class AnnouncerTest : public DriveRulesFixture {
 protected:
  // The map shares the fixture's `announcements` object, so a test can still change these lists
  // after the drive is awake. The announcer is taken from the active head wagon, since the rear
  // cab has one too.
  void SetUp() override {
    AnnouncerSequence& middle = AddSequence(kMiddleStation);
    middle.ArrivalSequenceList = {Sound(1.0)};
    middle.DepartmentSequenceList = {Sound(1.0)};
    Wake(WithAnnouncer());
    announcer = train->ActiveHeadWagon->GetGameObject().GetComponent<Announcer>();
    ASSERT_NE(announcer, nullptr);
    source = announcer->AnnouncerSource.Get();
    ASSERT_NE(source, nullptr);
  }

  void Press() {
    train->PlayAnnouncer();
    t.Frame();
  }
  // Converts to frames at 60 per second, rounded to the nearest: 1.2 s gives 72 frames.
  void WaitSeconds(double seconds) { t.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  // The penalties of one kind, in order.
  std::vector<PenaltyType> Only(PenaltyType type) const {
    std::vector<PenaltyType> list;
    for (PenaltyType penalty : Penalties())
      if (penalty == type) list.push_back(penalty);
    return list;
  }

  Announcer* announcer = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(AnnouncerTest, ArrivalCheckIsMadeOnTheFirstFrameWithOpenDoors) {
  struct Case {
    const char* name;
    std::uint16_t station;
    bool announced;
    float openingSpeed;  // km/h when the doors first open
    int penalties;
  };
  const Case cases[] = {
      {"silent stop", kMiddleStation, false, 0.0f, 1},
      {"announced stop", kMiddleStation, true, 0.0f, 0},
      {"start terminal", kStartStation, false, 0.0f, 0},
      {"last terminal", kLastStation, false, 0.0f, 0},
      // Opening while still rolling uses the check up: stopping and reopening is free.
      {"doors opened rolling", kMiddleStation, false, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PenaltySystem::Reset();
    // The opening speed is set before the doors open, because the check looks at the train on that
    // first frame.
    Arrive(c.station, c.openingSpeed);
    if (c.announced) Press();
    SetDoors(DoorState::Open);
    SetDoors(DoorState::Closed);
    // Second opening, now at a standstill. The silent stop must still count one penalty, and the
    // rolling case must not gain one.
    train->Speed = 0.0f;
    SetDoors(DoorState::Open);
    SetDoors(DoorState::Closed);
    // Counted before `Leave`, and for one type only, so the departure check cannot disturb the
    // number.
    EXPECT_EQ(Only(PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE).size(),
              static_cast<std::size_t>(c.penalties));
    Leave();
  }
}

TEST_F(AnnouncerTest, DepartureCheckIsMadeWhenLeavingAStationWhereTheDoorsOpened) {
  struct Case {
    const char* name;
    std::uint16_t station;
    bool doorsOpened;
    bool announced;
    int penalties;
  };
  const Case cases[] = {
      {"silent departure", kMiddleStation, true, false, 1},
      {"announced departure", kMiddleStation, true, true, 0},
      {"passed without opening", kMiddleStation, false, false, 0},
      {"last terminal", kLastStation, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PenaltySystem::Reset();
    Arrive(c.station);
    Press();  // arrival
    // Lets the arrival clip finish, as a press during playback is ignored and the departure press
    // below would be lost.
    WaitSeconds(1.2);
    if (c.doorsOpened) SetDoors(DoorState::Open);
    if (c.announced) Press();
    WaitSeconds(1.2);
    SetDoors(DoorState::Closed);
    Leave();
    EXPECT_EQ(Only(PenaltyType::UNUSED_ANNOUNCER_ON_DEPART).size(),
              static_cast<std::size_t>(c.penalties));
    // The arrival press came before the doors opened, so a penalty seen here can only belong to
    // the departure.
    EXPECT_TRUE(Only(PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE).empty());
  }
}

// A line whose announcements could not be read costs the player nothing: a press counts as
// the announcement, and no press is missed either.
TEST_F(AnnouncerTest, WithoutTheLinesAnnouncementsNoOneIsPenalised) {
  // Emptied after waking, so the drive itself starts normally and only the later lookups find no
  // data.
  drive->mapData->announcerData = {};
  PenaltySystem::Reset();
  Arrive(kMiddleStation);
  Press();
  EXPECT_TRUE(announcer->ArrivalPlayed);
  // The flag is set although nothing was played; that flag is what spares the player.
  EXPECT_EQ(source->GetPlayCount(), 0);
  SetDoors(DoorState::Open);
  SetDoors(DoorState::Closed);
  Leave();

  Arrive(kMiddleStation);  // and without pressing at all
  SetDoors(DoorState::Open);
  SetDoors(DoorState::Closed);
  Leave();
  // No reset between the two visits, and the count covers all penalty types, so one stray penalty
  // in either visit fails here.
  EXPECT_EQ(PenaltySystem::Count(), 0);
}

TEST_F(AnnouncerTest, ComputerTrainsAreNeverPenalised) {
  train_tests::TrainParts parts = WithAnnouncer();
  parts.trainType = "Kovrail.AITrain";
  // `Wake` puts these doors on the player's train only; a train spawned by hand needs them too, or
  // the cast below would yield null.
  parts.wagonComponents = R"({"type": "RulesTest.AlignedDoors"})";
  auto spawner = MakeSpawner(parts, 2, 20.0f);
  // Replaces the fixture's `train`, so `Arrive`, `SetDoors` and `Leave` now act on the computer's
  // train.
  train = spawner->CreateTrain(drive->route->GetPointById(300, false, false));
  ASSERT_NE(train, nullptr);
  for (Wagon* wagon : train->Wagons)
    dynamic_cast<AlignedDoors*>(wagon->Doors())->entrances = {&wagon->GetTransform()};
  auto* computer = train->ActiveHeadWagon->GetGameObject().GetComponent<Announcer>();
  EXPECT_TRUE(computer->AI);

  PenaltySystem::Reset();
  Arrive(kMiddleStation);
  SetDoors(DoorState::Open);
  SetDoors(DoorState::Closed);
  Leave();
  EXPECT_EQ(PenaltySystem::Count(), 0);
  EXPECT_EQ(computer->LastStationId, 0);  // it followed the train in and out
}

TEST_F(AnnouncerTest, ArrivalPlaysOnceAndDepartureMayBeReplayed) {
  Arrive(kMiddleStation);
  Press();
  EXPECT_TRUE(source->IsPlaying());
  Press();  // still playing: ignored
  WaitSeconds(1.2);
  EXPECT_FALSE(source->IsPlaying());
  Press();  // over, but the arrival was used
  // Three presses, one play: the second came during the clip, the third after the arrival had been
  // used.
  EXPECT_EQ(source->GetPlayCount(), 1);

  SetDoors(DoorState::Open);
  Press();
  WaitSeconds(1.2);
  Press();
  // One arrival and two departures. Once the doors have opened a press means departure, and that
  // one may be repeated when the loudspeaker is free.
  EXPECT_EQ(source->GetPlayCount(), 3);
  EXPECT_TRUE(announcer->DepartmentPlayed);

  // The cab not in use keeps out of it all.
  auto* rear = train->LastWagon->GetGameObject().GetComponent<Announcer>();
  // Makes sure the last wagon's announcer is a different one, otherwise the check below would say
  // nothing about the unused cab.
  ASSERT_NE(rear, announcer);
  EXPECT_EQ(rear->LastStationId, 0);
}

TEST_F(AnnouncerTest, NothingPlaysWithoutAStationPlatformOrSequence) {
  struct Case {
    const char* name;
    std::uint16_t station;
    bool platformReceivedTrain;
  };
  const Case cases[] = {
      {"between stations", 0, false},
      {"platform never received the train", kMiddleStation, false},
      {"no sequence for the station", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set directly and not through `Arrive`, which would always mark the platform as having
    // received the train. Each case lacks one thing: the middle station has a sequence but no
    // active platform, station 3 has the platform but no sequence.
    train->SetStationId(c.station);
    // Station 0 means between stations and has no entry; `StationAt(0)` would throw.
    if (c.station != 0) StationAt(c.station)->activePlatform = c.platformReceivedTrain ? 0 : -1;
    t.Frame();
    Press();
    EXPECT_EQ(source->GetPlayCount(), 0);
    EXPECT_FALSE(announcer->ArrivalPlayed);
  }
}

// Waits for a sequence and notes when it ended.
class SequenceWatcher : public engine::Behaviour {
 public:
  // The list is taken by value so that the coroutine owns its items across the suspension,
  // whatever happens to the caller's list.
  engine::Routine Watch(Announcer* announcer, Announcer::ItemList items) {
    co_await announcer->PlaySequence(std::move(items));
    endedAt = engine::Time::Elapsed();
  }
  // Negative until the sequence has ended, which lets a test tell "still running" from any real
  // time.
  double endedAt = -1.0;
};

TEST_F(AnnouncerTest, SequenceTakesTheSumOfItsItemsAndIsSilentDuringItsPauses) {
  AnnouncerSequence& sequence = announcements->AnnouncerSequences.front();
  // 3 + 2 + 4 = 9 s in all. The two waits below look just before the end, at 8.9 s, and just after
  // it, at 9.1 s.
  sequence.DepartmentSequenceList = {Sound(3.0), Timer(2.0f), RandomSound(4.0)};
  auto* watcher = t.Create("Watcher")->AddComponent<SequenceWatcher>();
  const double start = engine::Time::Elapsed();
  watcher->StartRoutine(watcher->Watch(announcer, sequence.DepartmentSequenceList));
  WaitSeconds(8.9);
  EXPECT_LT(watcher->endedAt, 0.0);
  WaitSeconds(0.2);
  EXPECT_NEAR(watcher->endedAt - start, 9.0, 0.05);
  // The sound and the random sound each start the source once; the timer does not touch it.
  EXPECT_EQ(source->GetPlayCount(), 2);

  // Pressed during the pause: the loudspeaker is silent, so only the flags decide.
  Arrive(kMiddleStation);
  Press();  // arrival, 1 s
  WaitSeconds(1.2);
  SetDoors(DoorState::Open);
  Press();  // departure: 3 s clip, then the 2 s pause
  // 3.5 s falls inside the pause, which lasts from 3 s to 5 s after the press.
  WaitSeconds(3.5);
  ASSERT_FALSE(source->IsPlaying());
  const int before = source->GetPlayCount();
  Press();
  EXPECT_EQ(source->GetPlayCount(), before + 1) << "a second departure starts";
  EXPECT_TRUE(source->IsPlaying());
}

// The counterpart of the departure case above: silence during a pause does not make the arrival
// available again.
TEST_F(AnnouncerTest, ArrivalPressedDuringAPauseIsRefused) {
  AnnouncerSequence& sequence = announcements->AnnouncerSequences.front();
  sequence.ArrivalSequenceList = {Sound(1.0), Timer(2.0f), Sound(1.0)};
  Arrive(kMiddleStation);
  Press();
  // The first clip ends at 1 s and the pause at 3 s, so 1.5 s is within the pause. The further 2 s
  // reach 3.5 s, when the second clip has started.
  WaitSeconds(1.5);
  ASSERT_FALSE(source->IsPlaying());
  Press();
  WaitSeconds(2.0);
  EXPECT_EQ(source->GetPlayCount(), 2) << "only the running sequence's two clips";
}

}  // namespace
}  // namespace rules_tests
