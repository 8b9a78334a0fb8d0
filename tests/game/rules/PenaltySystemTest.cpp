/*
 * Checks the static list of penalties: what adding one announces, what the list costs, and how it
 * answers bad input. AddPenalty refuses types without a cost; for others it stores the penalty,
 * raises OnPenaltyAdded with the new count and, from the fifth on, raises OnPenaltiesLimitReached.
 * Reset empties the list and removes the listeners, so a test has to subscribe after it.
 */
#include "game/rules/PenaltySystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace Kovrail {
namespace {

class PenaltySystemTest : public ::testing::Test {
 protected:
  // Reset on both sides: before, so that the count starts at zero, and after, so that no listener
  // capturing a local of this test is called by a later one.
  void SetUp() override { PenaltySystem::Reset(); }
  void TearDown() override { PenaltySystem::Reset(); }
};

TEST_F(PenaltySystemTest, AddingAnnouncesTheCountAndTheLimitFromTheFifthOn) {
  engine::LogCapture capture;
  std::vector<std::int32_t> counts;
  int limitReached = 0;
  auto added =
      PenaltySystem::OnPenaltyAdded.Subscribe([&](std::int32_t count) { counts.push_back(count); });
  auto limit = PenaltySystem::OnPenaltiesLimitReached.Subscribe([&] {
    // Raised after the addition is announced and visible.
    EXPECT_GE(PenaltySystem::Count(), PenaltySystem::PenaltiesLimit);
    ++limitReached;
  });

  // Four additions stay just below the limit of five. The fifth raises the limit event, and the
  // sixth raises it again, since it is not a one-time signal.
  for (int i = 0; i < 4; ++i) PenaltySystem::AddPenalty(PenaltyType::MISSED_STATION);
  EXPECT_EQ(limitReached, 0);
  PenaltySystem::AddPenalty(PenaltyType::DOORS_OPEN);
  EXPECT_EQ(limitReached, 1);
  PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  EXPECT_EQ(limitReached, 2);

  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(PenaltySystem::LastPenalty(), PenaltyType::PASSED_STATION);
  EXPECT_EQ(PenaltySystem::GetPenaltyAtIndex(0), PenaltyType::MISSED_STATION);
  // Indices start at 0 in the order of adding, so 4 is the fifth penalty.
  EXPECT_EQ(PenaltySystem::GetPenaltyAtIndex(4), PenaltyType::DOORS_OPEN);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Penalty Added! DOORS_OPEN"));
  EXPECT_EQ(capture.Count("Penalty Added! MISSED_STATION"), 4u);
}

TEST_F(PenaltySystemTest, FullCostSumsTheCostTable) {
  EXPECT_EQ(PenaltySystem::GetFullPenaltyCost(), 0);
  PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  PenaltySystem::AddPenalty(PenaltyType::DOORS_OPEN);
  PenaltySystem::AddPenalty(PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE);
  // 100 for the passed station, 300 for the doors and 40 for the announcer.
  EXPECT_EQ(PenaltySystem::GetFullPenaltyCost(), 440);

  const std::pair<PenaltyType, std::int32_t> costs[] = {
      {PenaltyType::PASSED_STATION, 100},
      {PenaltyType::MISSED_STATION, 50},
      {PenaltyType::DOORS_OPEN, 300},
      {PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE, 40},
      {PenaltyType::UNUSED_ANNOUNCER_ON_DEPART, 40},
      {PenaltyType::PASSED_RED, 200}};
  for (auto [type, cost] : costs) {
    // Without this the sums would pile up: the second row would read 150 and not 50.
    PenaltySystem::Reset();
    PenaltySystem::AddPenalty(type);
    EXPECT_EQ(PenaltySystem::GetFullPenaltyCost(), cost) << ToString(type);
  }
}

TEST_F(PenaltySystemTest, EmptyListAndBadIndicesGiveNone) {
  EXPECT_EQ(PenaltySystem::Count(), 0);
  EXPECT_EQ(PenaltySystem::LastPenalty(), PenaltyType::None);
  PenaltySystem::AddPenalty(PenaltyType::PASSED_RED);
  engine::LogCapture capture;
  // With one penalty stored, 0 is the only valid index. Index 1 checks the first one past the end,
  // and its warning must appear exactly once.
  EXPECT_EQ(PenaltySystem::GetPenaltyAtIndex(1), PenaltyType::None);
  EXPECT_EQ(PenaltySystem::GetPenaltyAtIndex(-1), PenaltyType::None);
  EXPECT_EQ(capture.Count("Penalty index 1 is outside 0..0"), 1u);
}

TEST_F(PenaltySystemTest, TypesWithoutCostAreRefused) {
  int added = 0;
  auto subscription = PenaltySystem::OnPenaltyAdded.Subscribe([&](std::int32_t) { ++added; });
  engine::LogCapture capture;
  PenaltySystem::AddPenalty(PenaltyType::None);
  PenaltySystem::AddPenalty(PenaltyType::OVERSPEEDING);
  // A refused type must leave no trace: neither an entry in the list nor an event, only the error
  // in the log.
  EXPECT_EQ(PenaltySystem::Count(), 0);
  EXPECT_EQ(added, 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "Penalty OVERSPEEDING has no cost and is not added"));
  EXPECT_EQ(PenaltySystem::GetFullPenaltyCost(), 0);
}

TEST_F(PenaltySystemTest, ResetEmptiesTheListAndDropsEarlierListeners) {
  int earlier = 0;
  auto added = PenaltySystem::OnPenaltyAdded.Subscribe([&](std::int32_t) { ++earlier; });
  auto limit = PenaltySystem::OnPenaltiesLimitReached.Subscribe([&] { ++earlier; });
  for (int i = 0; i < 5; ++i) PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  // Five additions raise five added events and one limit event, six calls in total.
  ASSERT_EQ(earlier, 6);

  PenaltySystem::Reset();
  EXPECT_EQ(PenaltySystem::Count(), 0);
  EXPECT_EQ(PenaltySystem::GetFullPenaltyCost(), 0);
  int later = 0;
  auto next = PenaltySystem::OnPenaltyAdded.Subscribe([&](std::int32_t count) { later = count; });
  // Reaches the limit again, so either of the earlier listeners would show up if it were still
  // attached. The new listener ends at 5, not 10, because counting began anew.
  for (int i = 0; i < 5; ++i) PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  EXPECT_EQ(earlier, 6);
  EXPECT_EQ(later, 5);
}

}  // namespace
}  // namespace Kovrail
