/*
 * Runs a station's platform doors, clocks and mirrors through frames of a test world and checks
 * what they show at chosen moments. The door tests hold the station's entry and exit points
 * outside the route and fire them by hand around one train, then read the leaves, the boarding
 * flag and the penalties. The clock test replaces a static time source and the mirror test changes
 * a global setting; both outlive a test, so both are put back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/frontend/Settings.h"
#include "game/route/Route.h"
#include "game/world/StationClocks.h"
#include "game/world/StationDoors.h"
#include "game/world/StationMirror.h"
#include "tests/game/world/WorldTestSupport.h"

namespace world_tests {
namespace {

using Kovrail::BaseTrain;
using Kovrail::DoorState;
using Kovrail::Platform;
using Kovrail::Station;
using Kovrail::StationDoors;

// Platform-edge doors with a fixed half-second delay and a one-second movement.
class PlatformDoorsTest : public WorldFixture {
 protected:
  // The order matters: the station must exist before WakeManager, when the manager indexes
  // stations, and MakeTrain needs the route that BuildLine lays. BuildLine is given no indexes, so
  // nothing on the route itself fires station 7's entry or exit.
  void SetUp() override {
    BuildLine();
    MakePassengers(10);
    station = MakeStation(7, {{.size = {1, 1, 30}}}, [&](auto& platforms) {
      engine::GameObject& object = *platforms[0];
      auto* doors = object.AddComponent<StationDoors>();
      left = t.Create("LeftLeaf");
      right = t.Create("RightLeaf");
      left->GetTransform().SetParent(&object.GetTransform(), false);
      right->GetTransform().SetParent(&object.GetTransform(), false);
      left->GetTransform().SetPosition({2.5f, 0, 0});
      right->GetTransform().SetPosition({3.5f, 0, 0});
      doors->_leftDoor = &left->GetTransform();
      doors->_rightDoor = &right->GetTransform();
      doors->_waitTime = {0.5f, 0.5f};
      doors->_openTime = 1.0f;
    });
    WakeManager();
    train = MakeTrain(5, 2, 8);
    platform = station->Platforms[0].Get();
    doors = platform->GetGameObject().GetComponent<StationDoors>();
    entry.StationId = 7;
    entry.StationLine = 1;
    exit.StationId = 7;
  }

  float LeftX() const { return left->GetTransform().GetPosition().x; }

  // What the floating origin does: the scene's roots and the route back by `offset`.
  void ShiftWorld(const glm::vec3& offset) {
    // Only the roots are moved, since children follow their parents; moving a leaf as well as its
    // station would shift it twice. The route takes the offset itself, not its negative.
    for (engine::GameObject* root : t.world.GetActiveScene().GetRootGameObjects())
      root->GetTransform().SetPosition(root->GetTransform().GetPosition() - offset);
    if (route) route->Move(offset);
  }

  Station* station = nullptr;
  BaseTrain* train = nullptr;
  Platform* platform = nullptr;
  StationDoors* doors = nullptr;
  engine::GameObject* left = nullptr;
  engine::GameObject* right = nullptr;
  Kovrail::StationStart entry;
  Kovrail::StationEnd exit;
};

TEST_F(PlatformDoorsTest, BoardingStartsOnlyOnceTheLeavesAreFullyOpen) {
  EXPECT_FALSE(doors->IsEnabled()) << "asleep until the platform is populated";
  entry.Action(train);
  t.Frame();
  EXPECT_TRUE(doors->IsEnabled());

  SetDoors(*train, DoorState::Open);
  // 1.4 s is 0.1 s short of the whole 1.5 s, so the leaf is moving but not there yet; the next
  // 0.15 s bring the total to 1.55 s, past the end.
  t.loop.RunFor(1.4);  // delay 0.5 s, movement 1 s
  EXPECT_FALSE(doors->IsOpened());
  EXPECT_FALSE(platform->IsBoarded);
  for (Kovrail::Passenger* passenger : Waiting(*platform)) EXPECT_FALSE(passenger->CanBoard);
  EXPECT_LT(LeftX(), 2.5f);

  t.loop.RunFor(0.15);
  EXPECT_TRUE(doors->IsOpened());
  EXPECT_NEAR(LeftX(), 1.5f, 1e-4f);
  EXPECT_NEAR(right->GetTransform().GetPosition().x, 4.5f, 1e-4f);
  t.Frame();
  EXPECT_TRUE(platform->IsBoarded);

  exit.Action(train);
  EXPECT_FALSE(doors->IsEnabled());
  EXPECT_TRUE(Kovrail::PenaltySystem::Penalties.empty());
}

TEST_F(PlatformDoorsTest, ClosingTrainDoorsEarlySendsTheLeavesBackAndBoardingNeverStarts) {
  entry.Action(train);
  t.Frame();
  SetDoors(*train, DoorState::Open);
  // The delay uses 0.5 s and the movement the other 0.5 s, which puts the leaf near 2.0, between
  // 2.5 closed and 1.5 open. The bounds leave room around that.
  t.loop.RunFor(1.0);  // half-way open
  const float halfWay = LeftX();
  EXPECT_LT(halfWay, 2.4f);
  EXPECT_GT(halfWay, 1.6f);

  SetDoors(*train, DoorState::Closed);
  t.loop.RunFor(0.4);  // the new delay: the leaves stand where they were stopped
  EXPECT_NEAR(LeftX(), halfWay, 1e-4f);
  t.loop.RunFor(1.2);
  EXPECT_NEAR(LeftX(), 2.5f, 1e-4f);
  EXPECT_FALSE(doors->IsOpened());
  EXPECT_FALSE(platform->IsBoarded);

  // Leaving before boarding has begun counts as passing the station; the same call after boarding,
  // in the test above, adds no penalty.
  exit.Action(train);
  ASSERT_EQ(Kovrail::PenaltySystem::Penalties.size(), 1u);
  EXPECT_EQ(Kovrail::PenaltySystem::Penalties[0], Kovrail::PenaltyType::PASSED_STATION);
}

TEST_F(PlatformDoorsTest, LeavesMoveAboutTheirOwnPlaceWhenTheWorldShifts) {
  entry.Action(train);
  t.Frame();
  const glm::vec3 shift(40.0f, 0.0f, 0.0f);
  // Each shift takes 40 off x, so the expected places are the unshifted ones less 40 for each
  // shift so far: 1.5 - 80 after two, 2.5 - 120 after three. The shifts fall before opening,
  // during it and during closing, so a world position remembered from before a shift would show as
  // an error of at least 40.
  ShiftWorld(shift);  // after the closed places were taken
  SetDoors(*train, DoorState::Open);
  t.loop.RunFor(1.0);  // half-way open
  ShiftWorld(shift);
  t.loop.RunFor(0.6);
  EXPECT_TRUE(doors->IsOpened());
  EXPECT_NEAR(LeftX(), 1.5f - 80.0f, 1e-3f);
  EXPECT_NEAR(right->GetTransform().GetPosition().x, 4.5f - 80.0f, 1e-3f);

  SetDoors(*train, DoorState::Closed);
  t.loop.RunFor(1.0);  // half-way closed
  ShiftWorld(shift);
  t.loop.RunFor(0.6);
  EXPECT_NEAR(LeftX(), 2.5f - 120.0f, 1e-3f);
  EXPECT_NEAR(right->GetTransform().GetPosition().x, 3.5f - 120.0f, 1e-3f);
}

// Clocks read a settable present, so intervals are exact.
class StationClocksTest : public WorldFixture {
 protected:
  // Built from local calendar time so that the face reads 09.05 07 in whatever time zone the test
  // runs. `tm` counts years from 1900 and months from 0, and a negative `tm_isdst` leaves daylight
  // saving to mktime.
  StationClocksTest() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 12;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    now = std::chrono::system_clock::from_time_t(std::mktime(&local));
    Kovrail::StationClocks::Now = [this] { return now; };
  }
  // The static `Now` holds a lambda that captures this fixture, so it has to be replaced before
  // the fixture is gone. This body runs before the base class destructors.
  ~StationClocksTest() override {
    Kovrail::StationClocks::Now = &Kovrail::StationClocks::DefaultNow;
  }

  void Advance(double seconds) {
    now += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds));
    t.Frames(2);
  }

  std::chrono::system_clock::time_point now;
};

TEST_F(StationClocksTest, IntervalCountsFromTheWakeAndBlanksAtTenMinutes) {
  BuildLine();
  Station* station = MakeStation(7, {{}}, [&](auto& platforms) {
    engine::GameObject& object = *platforms[0];
    auto* clocks = object.AddComponent<Kovrail::StationClocks>();
    clocks->m_IntervalClocks = t.Create("Interval")->AddComponent<engine::Text>();
    engine::GameObject* face = t.Create("Time");
    face->AddComponent<engine::Canvas>()->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    clocks->m_TimeClocks = face->AddComponent<engine::Text>();
  });
  auto* clocks = station->StationClocks[0].Get();
  engine::Text& interval = *clocks->m_IntervalClocks;
  auto* face = clocks->m_TimeClocks->GetGameObject().GetComponent<engine::Canvas>();
  t.Frames(2);
  EXPECT_FALSE(clocks->IsEnabled());
  EXPECT_EQ(interval.GetText(), "") << "asleep with its station";
  EXPECT_FALSE(face->IsEnabled()) << "a sleeping clock shows no stale time";

  station->SetStationState(true);  // its first start: counts from now
  Advance(0.0);
  EXPECT_TRUE(face->IsEnabled());
  EXPECT_EQ(interval.GetText(), "0.00");
  EXPECT_EQ(clocks->m_TimeClocks->GetText(), "09.05 07");
  // The count is rounded only for display: 2.5 s shows 2, then 3.5 s shows 4. With 71.5 s more the
  // total is 75 s, or 1.15.
  Advance(2.5);  // halves round to even
  EXPECT_EQ(interval.GetText(), "0.02");
  Advance(1.0);
  EXPECT_EQ(interval.GetText(), "0.04");
  Advance(71.5);
  EXPECT_EQ(interval.GetText(), "1.15");

  station->SetStationState(false);
  EXPECT_FALSE(clocks->GraphicsWorking);
  EXPECT_FALSE(face->IsEnabled());
  // The 75 s counted earlier no longer matter. 4.12 is 252 s; 347 more make 599, shown as 9.59,
  // and the next second reaches 600 and blanks the text. The count then stops at 601 instead of
  // going on to 606.
  station->SetStationState(true);  // already started: the previous train left 4.12 ago
  Advance(0.0);
  EXPECT_EQ(interval.GetText(), "4.12");
  Advance(347.0);
  EXPECT_EQ(interval.GetText(), "9.59");
  Advance(1.0);
  EXPECT_EQ(interval.GetText(), "    ");
  Advance(1.0);
  Advance(5.0);
  EXPECT_EQ(clocks->stationIntervalTime, 601) << "no longer counted past ten minutes";
  EXPECT_EQ(interval.GetText(), "    ");
}

TEST_F(WorldFixture, MirrorsRenderWhileTheStationIsAwakeAndTheSettingAllows) {
  const bool saved = Kovrail::Settings::MirrorsEnabled();
  BuildLine();
  engine::Camera* camera = nullptr;
  engine::GameObject* second = nullptr;
  Station* station = MakeStation(7, {{}}, [&](auto& platforms) {
    for (const char* name : {"Mirror", "Broken"}) {
      engine::GameObject* mirror = t.Create(name);
      mirror->GetTransform().SetParent(&platforms[0]->GetTransform(), false);
      mirror->AddComponent<Kovrail::StationMirror>();
      engine::GameObject* lens = t.Create("MirrorCamera");
      lens->GetTransform().SetParent(&mirror->GetTransform(), false);
      auto* found = lens->AddComponent<engine::Camera>();
      // `camera` keeps the first mirror's lens, while `second` ends as the last mirror made, whose
      // destruction leaves the station an entry with no object behind it.
      if (!camera) camera = found;
      second = mirror;
    }
  });
  ASSERT_EQ(station->StationMirrors.size(), 2u);
  EXPECT_FALSE(camera->IsEnabled());
  t.world.Destroy(second);
  t.Frame();

  Kovrail::Settings::SetMirrorsEnabled(true);
  station->EnableStation(1, nullptr);
  EXPECT_TRUE(camera->IsEnabled());
  EXPECT_TRUE(log.Contains("Mirror not found at station 7!"));
  // The mirror camera looks along the viewer's line of sight reflected about the surface.
  engine::GameObject* viewer = t.Create("Viewer");
  viewer->SetTag(engine::Camera::kMainCameraTag);
  viewer->AddComponent<engine::Camera>();
  viewer->GetTransform().SetPosition({0.0f, 0.0f, -4.0f});  // the mirror stands at (3, 0, 0)
  t.Frame();
  // The viewer sees the mirror along (3, 0, 4), of length 5, which is (0.6, 0, 0.8) as a unit
  // vector. The surface faces along z, so reflection turns only z over.
  const glm::vec3 look = camera->GetTransform().Forward();
  EXPECT_NEAR(look.x, 0.6f, 1e-4f);
  EXPECT_NEAR(look.z, -0.8f, 1e-4f);
  viewer->GetTransform().SetPosition({0.0f, 0.0f, -100.0f});
  t.Frame();
  EXPECT_FALSE(camera->IsEnabled()) << "too far to see what the mirror shows";
  viewer->GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
  t.Frame();
  EXPECT_TRUE(camera->IsEnabled());
  Kovrail::Settings::SetMirrorsEnabled(false);
  EXPECT_FALSE(camera->IsEnabled());
  Kovrail::Settings::SetMirrorsEnabled(true);
  EXPECT_TRUE(camera->IsEnabled());
  station->DestroyStation();
  EXPECT_FALSE(camera->IsEnabled());
  Kovrail::Settings::SetMirrorsEnabled(true);
  EXPECT_FALSE(camera->IsEnabled()) << "a sleeping station's mirrors stay off";
  Kovrail::Settings::SetMirrorsEnabled(saved);
}

}  // namespace
}  // namespace world_tests
