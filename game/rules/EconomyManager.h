#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/prefs/IPreferenceStore.h"
#include "game/rules/SafeInt.h"

namespace Kovrail {

// The player's money, experience and level. Every change is announced and stored at once
// in the preference store given to SetPreferenceStore (the encrypted one).
class EconomyManager {
 public:
  EconomyManager() = delete;

  // Experience needed to leave each level; the tenth is only shown, level 10 is the last.
  static constexpr std::array<std::int32_t, 10> ExperienceLevels = {
      1000, 1500, 2500, 3500, 5000, 7000, 9000, 12000, 15000, 20000};
  static constexpr std::int32_t MaxLevel = static_cast<std::int32_t>(ExperienceLevels.size());

  // Customization items unlocked for good; only loaded, stored and asked.
  static std::vector<std::int32_t> OpenedCustomisationIds;

  // Each raised with the new plain value.
  static engine::Event<std::int32_t> OnExperienceChanged;
  static engine::Event<std::int32_t> OnMoneyChanged;
  static engine::Event<std::int32_t> OnLevelChanged;

  // The store read by Load and written by Save; the caller keeps it alive. Null: nothing is
  // loaded or stored (reported).
  static void SetPreferenceStore(engine::IPreferenceStore* store);
  // The store given above (null when none): changes that must be stored together with the
  // money open their transaction on it.
  static engine::IPreferenceStore* GetPreferenceStore();

  static std::int32_t Money() { return _Money; }
  // Experience gathered within the current level.
  static std::int32_t Experience() { return _Experience; }
  static std::int32_t Level() { return _Level; }
  // The target shown for the current level.
  static std::int32_t LevelExperience();

  // Gains at most one level per call; the remainder carries over.
  static void AddExperience(std::int32_t value);
  static void AddMoney(std::int32_t value);
  // Never leaves less than 0; callers check the price beforehand.
  static void RemoveMoney(std::int32_t value);
  static bool CustomizationItemUnlocked(std::int32_t itemID);

  static void Load();
  static void Save();
  static void ClearListeners();

 private:
  static SafeInt _Experience;
  static SafeInt _Money;
  static SafeInt _Level;
};

}  // namespace Kovrail
