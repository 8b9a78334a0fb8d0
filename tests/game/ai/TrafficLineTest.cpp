#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "game/ai/TrackAheadWatch.h"
#include "game/route/ALSPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "tests/game/ai/TrafficTestSupport.h"

namespace {

using namespace Kovrail;
using Signalling::ALSCode;

constexpr int kRingPoints = 800;
constexpr float kSpacing = 5.0f;
constexpr float kCircumference = kRingPoints * kSpacing;  // 4 km
constexpr float kRadius = kCircumference / (2.0f * std::numbers::pi_v<float>);
constexpr int kStations[] = {100, 370, 640};  // entries; stop marks 30 points (150 m) on
constexpr int kStopMarkOffset = 30;
constexpr int kComputerTrains = 4;
constexpr double kMinutes = 10.0;
// Longer than a station stop (15 + 4 s) with a margin: a train standing longer is held.
constexpr double kLongestFreeStand = 30.0;
// A held train has another train within this distance ahead, metres.
constexpr int kHeldLookAheadPoints = 60;

// Where along the ring a position lies, metres from point 0 in the direction of travel.
float ArcOf(const glm::vec3& position) {
  float angle = std::atan2(position.x, position.z);
  if (angle < 0.0f) angle += 2.0f * std::numbers::pi_v<float>;
  return angle * kRadius;
}

// How far `to` lies ahead of `from` along the ring, in [0, circumference).
float ArcAhead(float from, float to) {
  const float ahead = std::fmod(to - from, kCircumference);
  return ahead < 0.0f ? ahead + kCircumference : ahead;
}

struct LineCase {
  const char* name;
  bool playerOnRing;  // else the player's train stands on a siding of its own
};

// A 4 km ring line (points every 5 m) with three stations and a speed code every quarter of a
// kilometre or so (a code is searched for behind a new train along its starting direction,
// which a tight ring turns about within a kilometre), the
// player's train standing, and four computer trains spawned at random free points, run for
// ten simulated minutes.
class TrafficLineTest : public traffic_tests::TrafficFixture,
                        public ::testing::WithParamInterface<LineCase> {
 protected:
  Route& BuildRing(bool withSiding) {
    train_tests::Line line;
    for (int i = 0; i < kRingPoints; ++i) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRingPoints;
      line.Add(glm::vec3(kRadius * std::sin(angle), 0.0f, kRadius * std::cos(angle)));
    }
    const struct {
      int index;
      ALSCode code;
    } codes[] = {{50, ALSCode::ALS80},
                 {150, ALSCode::ALS80},
                 {250, ALSCode::ALS60},
                 {330, ALSCode::ALS60},
                 {450, ALSCode::ALS40 | ALSCode::ALS80},
                 {550, ALSCode::ALS70},
                 {650, ALSCode::ALS60},
                 {750, ALSCode::ALS70}};
    for (const auto& code : codes) line.Make<ALSPoint>(code.index).ALSCode = code.code;
    std::uint16_t stationId = 1;
    for (int entry : kStations) {
      line.Make<StationStart>(entry).StationId = stationId++;
      line.Make<Station_OPV>(entry + kStopMarkOffset);
      stopMarkArcs.push_back(static_cast<float>(entry + kStopMarkOffset) * kSpacing);
    }
    line.Make<SpawnPoint>(10).Direction = true;
    if (withSiding) {
      line.Straight(40, {0.0f, 0.0f, kSpacing}, {3000.0f, 0.0f, 0.0f});
      line.Make<SpawnPoint>(kRingPoints + 30).Direction = true;
      line[kRingPoints].PrevPoint = RoutePoint::None;
    }
    line[kRingPoints - 1].NextPoint = 0;  // close the ring
    line[0].PrevPoint = kRingPoints - 1;
    return UseRoute(line);
  }

  // The points each bogie of `train` heads for and has just passed.
  static void HeldPoints(const Route& route, const BaseTrain& train,
                         std::vector<std::uint16_t>& held) {
    held.clear();
    for (Wagon* wagon : train.Wagons) {
      const glm::vec3 direction = AI::TrackAheadWatch::TravelDirection(*wagon);
      for (const RoutePoint* point : {wagon->firstPoint, wagon->secondPoint}) {
        if (!point) continue;
        held.push_back(point->Id);
        if (const RoutePoint* behind = route.GetPreviousPoint(*point, direction))
          held.push_back(behind->Id);
      }
    }
  }

  // Whether another train holds one of the points ahead of `train`'s driving end.
  static bool AnotherTrainAhead(const Route& route, const BaseTrain& train) {
    const HeadWagon* head = train.ActiveHeadWagon.Get();
    const RoutePoint* point = head ? AI::TrackAheadWatch::LeadingPoint(*head) : nullptr;
    if (!point) return false;
    const glm::vec3 direction = AI::TrackAheadWatch::TravelDirection(*head);
    for (int i = 0; i < kHeldLookAheadPoints && point; ++i) {
      const std::uint8_t holder = point->GetOccipiedId();
      if (holder != 0 && holder != train.Id()) return true;
      point = route.GetNextPoint(*point, direction);
    }
    return false;
  }

  bool AtPlatform(const glm::vec3& position) const {
    const float arc = ArcOf(position);
    return std::any_of(stopMarkArcs.begin(), stopMarkArcs.end(), [arc](float stopMark) {
      const float behind = ArcAhead(arc, stopMark);
      return behind <= 75.0f || behind >= kCircumference - 2.0f;
    });
  }

  // The trains on the ring in the order they run, starting with the one of the lowest id.
  static std::vector<std::uint8_t> RingOrder(const std::vector<BaseTrain*>& trains) {
    std::vector<std::pair<float, std::uint8_t>> byArc;
    for (const BaseTrain* train : trains)
      byArc.emplace_back(ArcOf(train->CenterPoint()), train->Id());
    std::sort(byArc.begin(), byArc.end());
    std::vector<std::uint8_t> order;
    for (const auto& entry : byArc) order.push_back(entry.second);
    std::rotate(order.begin(), std::min_element(order.begin(), order.end()), order.end());
    return order;
  }

  std::vector<float> stopMarkArcs;
};

TEST_P(TrafficLineTest, TrainsKeepTheirOrderAndDistanceAndKeepMovingWhileTheTrackIsFree) {
  const LineCase& c = GetParam();
  engine::Random::InitState(20240611u);
  Route& route = BuildRing(!c.playerOnRing);
  traffic_tests::PlatformDoors::AtPlatform = [this](const glm::vec3& at) { return AtPlatform(at); };
  route.TrainCentersProvider = [this](std::vector<glm::vec3>& centers) {
    for (const BaseTrain* train : manager->Trains) centers.push_back(train->CenterPoint());
  };

  auto playerSpawner = MakeSpawner(train_tests::TrainParts{}, 3, 20.0f);
  BaseTrain* player =
      playerSpawner->CreateTrain(SpawnPointAt(route, c.playerOnRing ? 10 : kRingPoints + 30));
  ASSERT_NE(player, nullptr);
  manager->Trains.push_back(player);
  // The player pulls forward a few metres and stops: a train marks the track only once its
  // bogies have moved on from where it was spawned.
  player->Speed = 5.0f;
  for (int frame = 0; frame < 5 * 60; ++frame) Step();
  player->Speed = 0.0f;
  auto aiSpawner = MakeAISpawner();
  std::vector<BaseTrain*> computerTrains;
  for (int i = 0; i < kComputerTrains; ++i) {
    RoutePoint* at = route.GetRandomPoint();
    ASSERT_NE(at, nullptr);
    BaseTrain* train = aiSpawner->CreateTrain(at);
    ASSERT_NE(train, nullptr);
    manager->Trains.push_back(train);
    computerTrains.push_back(train);
    Step();
  }
  std::vector<BaseTrain*> ringTrains = computerTrains;
  if (c.playerOnRing) ringTrains.push_back(player);
  const std::vector<std::uint8_t> order = RingOrder(ringTrains);

  struct Watch {
    float lastArc = 0.0f;
    float travelled = 0.0f;
    double standingSince = -1.0;
    bool reported = false;
  };
  std::map<const BaseTrain*, Watch> watches;
  for (BaseTrain* train : computerTrains) watches[train].lastArc = ArcOf(train->CenterPoint());

  float closestCentres = kCircumference;
  std::vector<std::uint16_t> held;
  const double end = engine::Time::Elapsed() + kMinutes * 60.0;
  bool failed = false;
  while (engine::Time::Elapsed() < end && !failed) {
    Step();
    const double now = engine::Time::Elapsed();

    std::map<std::uint16_t, std::uint8_t> holders;
    for (const BaseTrain* train : manager->Trains) {
      HeldPoints(route, *train, held);
      for (std::uint16_t id : held) {
        auto [it, added] = holders.emplace(id, train->Id());
        if (!added && it->second != train->Id()) {
          ADD_FAILURE() << fmt::format("trains {} and {} both hold point {} at {:.2f} s",
                                       it->second, train->Id(), id, now);
          failed = true;
        }
      }
    }

    if (RingOrder(ringTrains) != order) {
      ADD_FAILURE() << fmt::format("a train passed another at {:.2f} s", now);
      failed = true;
    }
    std::vector<float> arcs;
    for (const BaseTrain* train : ringTrains) arcs.push_back(ArcOf(train->CenterPoint()));
    std::sort(arcs.begin(), arcs.end());
    for (std::size_t i = 0; i < arcs.size(); ++i)
      closestCentres = std::min(closestCentres, ArcAhead(arcs[i], arcs[(i + 1) % arcs.size()]));

    for (BaseTrain* train : computerTrains) {
      Watch& watch = watches[train];
      const float arc = ArcOf(train->CenterPoint());
      watch.travelled += ArcAhead(watch.lastArc, arc) < kCircumference / 2.0f
                             ? ArcAhead(watch.lastArc, arc)
                             : -ArcAhead(arc, watch.lastArc);
      watch.lastArc = arc;
      if (train->Speed >= 0.1f) {
        watch.standingSince = -1.0;
      } else if (watch.standingSince < 0.0) {
        watch.standingSince = now;
      } else if (now - watch.standingSince > kLongestFreeStand && !watch.reported &&
                 !AnotherTrainAhead(route, *train)) {
        ADD_FAILURE() << fmt::format(
            "train {} stands at {:.0f} m since {:.2f} s with the track "
            "ahead free",
            train->Id(), arc, watch.standingSince);
        watch.reported = true;
      }
    }
  }

  // The trains' centres stay further apart than a train is long (two 20 m gaps plus bogies).
  EXPECT_GT(closestCentres, 60.0f);
  for (BaseTrain* train : computerTrains) {
    const Watch& watch = watches[train];
    EXPECT_GE(watch.travelled, 0.0f) << "train " << int(train->Id()) << " ran backwards";
    if (c.playerOnRing) {
      // Every computer train has caught up with the queue behind the player's train.
      EXPECT_LT(train->Speed, 0.1f) << "train " << int(train->Id());
      EXPECT_TRUE(AnotherTrainAhead(route, *train)) << "train " << int(train->Id());
    } else {
      EXPECT_GT(watch.travelled, 3000.0f) << "train " << int(train->Id());
    }
  }
}

// The authored line, when there is one: a 25 km loop with sixteen stations, the player's
// train standing at the first station and eight computer trains, for ten minutes.
TEST_F(TrafficLineTest, AnAuthoredLineRunsWithoutTwoTrainsOnOnePoint) {
  const std::filesystem::path file =
      std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content" / "routes" / "Line1.json";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no authored line yet";
  engine::Random::InitState(7u);
  std::unique_ptr<JsonRoute> loaded = JsonRoute::LoadFile(file.string());
  ASSERT_NE(loaded, nullptr);
  manager->route = std::make_unique<Route>(*loaded);
  Route& route = *manager->route;
  route.TrainCentersProvider = [this](std::vector<glm::vec3>& centers) {
    for (const BaseTrain* train : manager->Trains) centers.push_back(train->CenterPoint());
  };
  std::vector<glm::vec3> stopMarks;
  for (const auto& point : route.Points())
    if (dynamic_cast<const Station_OPV*>(point.get())) stopMarks.push_back(point->GetPosition());
  traffic_tests::PlatformDoors::AtPlatform = [&stopMarks](const glm::vec3& at) {
    return std::any_of(stopMarks.begin(), stopMarks.end(),
                       [&at](const glm::vec3& mark) { return glm::distance(at, mark) <= 60.0f; });
  };

  auto playerSpawner = MakeSpawner(train_tests::TrainParts{}, 3, 20.0f);
  BaseTrain* player = playerSpawner->CreateTrain(SpawnPointAt(route, route.GetSpawnPoint(1)));
  ASSERT_NE(player, nullptr);
  manager->Trains.push_back(player);
  player->Speed = 5.0f;  // pulls forward, so that its bogies mark the track, and stops
  for (int frame = 0; frame < 5 * 60; ++frame) Step();
  player->Speed = 0.0f;
  auto aiSpawner = MakeAISpawner();
  std::vector<BaseTrain*> computerTrains;
  for (int i = 0; i < 8; ++i) {
    RoutePoint* at = route.GetRandomPoint();
    ASSERT_NE(at, nullptr);
    BaseTrain* train = aiSpawner->CreateTrain(at);
    ASSERT_NE(train, nullptr);
    manager->Trains.push_back(train);
    computerTrains.push_back(train);
    Step();
  }

  std::map<const BaseTrain*, double> standingSince;
  std::map<const BaseTrain*, bool> reported;
  std::vector<std::uint16_t> held;
  const double end = engine::Time::Elapsed() + kMinutes * 60.0;
  bool failed = false;
  while (engine::Time::Elapsed() < end && !failed) {
    Step();
    const double now = engine::Time::Elapsed();
    std::map<std::uint16_t, std::uint8_t> holders;
    for (const BaseTrain* train : manager->Trains) {
      HeldPoints(route, *train, held);
      for (std::uint16_t id : held) {
        auto [it, added] = holders.emplace(id, train->Id());
        if (!added && it->second != train->Id()) {
          ADD_FAILURE() << fmt::format("trains {} and {} both hold point {} at {:.2f} s",
                                       it->second, train->Id(), id, now);
          failed = true;
        }
      }
    }
    for (BaseTrain* train : computerTrains) {
      if (train->Speed >= 0.1f) {
        standingSince.erase(train);
        continue;
      }
      const double since = standingSince.emplace(train, now).first->second;
      if (now - since > kLongestFreeStand && !reported[train] &&
          !AnotherTrainAhead(route, *train)) {
        ADD_FAILURE() << fmt::format("train {} stands since {:.2f} s with the track ahead free",
                                     train->Id(), since);
        reported[train] = true;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, TrafficLineTest,
                         ::testing::Values(LineCase{"PlayerStandingOnTheRing", true},
                                           LineCase{"PlayerOnASiding", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
