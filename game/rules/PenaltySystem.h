#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "game/core/GameTypes.h"

namespace Kovrail {

// The drive's list of penalties: each of the driver's mistakes costs experience, and the
// fifth one fails the drive. Lives for one drive; the game manager resets it at the start.
class PenaltySystem {
 public:
  PenaltySystem() = delete;

  // The number of penalties that fails a drive.
  static constexpr std::int32_t PenaltiesLimit = 5;
  // Experience points each penalty costs. None and OVERSPEEDING have no cost and are never
  // added.
  static const std::map<PenaltyType, std::int32_t> PenaltiesCost;

  // Penalties of the current drive, oldest first; grown only through AddPenalty.
  static const std::vector<PenaltyType>& Penalties;

  // Raised after each addition with the new number of penalties.
  static engine::Event<std::int32_t> OnPenaltyAdded;
  // Raised after every addition that brings the number to the limit or beyond.
  static engine::Event<> OnPenaltiesLimitReached;

  static void AddPenalty(PenaltyType penalty);
  static std::int32_t Count();
  // The newest penalty; None when the list is empty.
  static PenaltyType LastPenalty();
  // None (and an error in the log) for an index outside 0 .. Count - 1.
  static PenaltyType GetPenaltyAtIndex(std::int32_t i);
  static std::int32_t GetFullPenaltyCost();
  // Empties the list and drops every listener of both events.
  static void Reset();

 private:
  static std::vector<PenaltyType> s_penalties;
};

}  // namespace Kovrail
