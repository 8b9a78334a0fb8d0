/*
 * Collects the penalties of a drive in one static list and tells listeners about each addition. An
 * accepted penalty is stored first, then announced with the new count, and from the fifth on the
 * limit event follows. Since Reset also drops the listeners, anyone interested has to subscribe
 * after it.
 */
#include "game/rules/PenaltySystem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Kovrail {

const std::map<PenaltyType, std::int32_t> PenaltySystem::PenaltiesCost = {
    {PenaltyType::PASSED_STATION, 100},
    {PenaltyType::MISSED_STATION, 50},
    {PenaltyType::DOORS_OPEN, 300},
    {PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE, 40},
    {PenaltyType::UNUSED_ANNOUNCER_ON_DEPART, 40},
    {PenaltyType::PASSED_RED, 200},
};

engine::Event<std::int32_t> PenaltySystem::OnPenaltyAdded;
engine::Event<> PenaltySystem::OnPenaltiesLimitReached;
std::vector<PenaltyType> PenaltySystem::s_penalties;
// A read-only view bound to the private vector, not a copy, so additions and resets show through
// it at once.
const std::vector<PenaltyType>& PenaltySystem::Penalties = PenaltySystem::s_penalties;

void PenaltySystem::AddPenalty(PenaltyType penalty) {
  // A penalty without a cost would make the end-of-drive sum meaningless; refuse it here
  // rather than fail later when the costs are added up.
  if (!PenaltiesCost.contains(penalty)) {
    engine::Log::Error(fmt::format("Penalty {} has no cost and is not added", ToString(penalty)));
    return;
  }
  s_penalties.push_back(penalty);
  engine::Log::Info("Penalty Added! " + ToString(penalty));
  OnPenaltyAdded.Raise(Count());
  if (Count() >= PenaltiesLimit) OnPenaltiesLimitReached.Raise();
}

std::int32_t PenaltySystem::Count() { return static_cast<std::int32_t>(Penalties.size()); }

PenaltyType PenaltySystem::LastPenalty() {
  return Penalties.empty() ? PenaltyType::None : Penalties.back();
}

PenaltyType PenaltySystem::GetPenaltyAtIndex(std::int32_t i) {
  if (i < 0 || i >= Count()) {
    engine::Log::Error(fmt::format("Penalty index {} is outside 0..{}", i, Count() - 1));
    return PenaltyType::None;
  }
  return Penalties[static_cast<std::size_t>(i)];
}

std::int32_t PenaltySystem::GetFullPenaltyCost() {
  std::int32_t total = 0;
  // The lookup throws for a penalty without a cost, which AddPenalty keeps out of the list.
  // DOORS_OPEN and PASSED_RED together give 300 + 200 = 500.
  for (PenaltyType penalty : Penalties) total += PenaltiesCost.at(penalty);
  return total;
}

void PenaltySystem::Reset() {
  s_penalties.clear();
  OnPenaltyAdded.Clear();
  OnPenaltiesLimitReached.Clear();
}

}  // namespace Kovrail
