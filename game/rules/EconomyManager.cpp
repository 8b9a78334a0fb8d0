/*
 * Keeps the player's progress in static masked integers plus a list of opened item ids, and
 * mirrors them to one shared preference store. The adding and removing methods change a value,
 * raise its event and then call Save, which writes all four entries. Load fills the same state
 * without raising events, so displays must read the values afterwards. The store has to be set
 * before Load, or the starting values stay.
 */
#include "game/rules/EconomyManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/rules/ArrayEncoder.h"

namespace Kovrail {

namespace {

// These names are the stored format: renaming one makes Load miss existing progress and fall back
// to the default.
constexpr const char* MoneyKey = "_M";
constexpr const char* ExperienceKey = "_E";
constexpr const char* LevelKey = "_L";
constexpr const char* OpenedIdsKey = "CD";

engine::IPreferenceStore* g_economyStore = nullptr;

engine::IPreferenceStore* Store(std::string_view operation) {
  if (!g_economyStore)
    engine::Log::Error(
        fmt::format("EconomyManager has no preference store; {} does nothing", operation));
  return g_economyStore;
}

// An empty TryGetInt can mean a missing key or a value of another type; HasKey tells them apart,
// so only the second is logged.
std::int32_t ReadInt(const engine::IPreferenceStore& store, const char* key,
                     std::int32_t defaultValue) {
  if (auto value = store.TryGetInt(key)) return *value;
  if (store.HasKey(key))
    engine::Log::Warning(
        fmt::format("Stored preference \"{}\" is not an integer; using {}", key, defaultValue));
  return defaultValue;
}

}  // namespace

std::vector<std::int32_t> EconomyManager::OpenedCustomisationIds;
engine::Event<std::int32_t> EconomyManager::OnExperienceChanged;
engine::Event<std::int32_t> EconomyManager::OnMoneyChanged;
engine::Event<std::int32_t> EconomyManager::OnLevelChanged;
SafeInt EconomyManager::_Experience = 0;
SafeInt EconomyManager::_Money = 0;
SafeInt EconomyManager::_Level = 1;

void EconomyManager::SetPreferenceStore(engine::IPreferenceStore* store) { g_economyStore = store; }

engine::IPreferenceStore* EconomyManager::GetPreferenceStore() { return g_economyStore; }

std::int32_t EconomyManager::LevelExperience() {
  // The table counts from 0 and levels from 1: level 1 reads 1000, level 10 reads 20000. The clamp
  // keeps the index inside the table.
  return ExperienceLevels[static_cast<std::size_t>(std::clamp(Level() - 1, 0, MaxLevel - 1))];
}

void EconomyManager::AddExperience(std::int32_t value) {
  _Experience += value;
  OnExperienceChanged.Raise(Experience());
  if (Level() < MaxLevel && Experience() >= LevelExperience()) {
    ++_Level;
    // Level() is already the new level here, so the level just left sits at Level() - 2. With 950
    // points at level 1, adding 100 gives 1050, reaches level 2 and leaves 50.
    _Experience -= ExperienceLevels[static_cast<std::size_t>(Level() - 2)];
    OnLevelChanged.Raise(Level());
  }
  // Stored at the last level too: experience keeps growing there and must not be lost.
  Save();
}

void EconomyManager::AddMoney(std::int32_t value) {
  _Money += value;
  OnMoneyChanged.Raise(Money());
  Save();
}

void EconomyManager::RemoveMoney(std::int32_t value) {
  // Removing 50 from 30 gives -20, which is stored as 0.
  _Money = std::max(static_cast<std::int32_t>(_Money - value), 0);
  OnMoneyChanged.Raise(Money());
  Save();
}

bool EconomyManager::CustomizationItemUnlocked(std::int32_t itemID) {
  return std::find(OpenedCustomisationIds.begin(), OpenedCustomisationIds.end(), itemID) !=
         OpenedCustomisationIds.end();
}

void EconomyManager::Save() {
  auto* store = Store("Save");
  if (!store) return;
  store->SetInt(MoneyKey, Money());
  store->SetInt(ExperienceKey, Experience());
  store->SetInt(LevelKey, Level());
  store->SetString(OpenedIdsKey, Utility::ArrayEncoder::EncodeArray(OpenedCustomisationIds));
  store->Save();
}

void EconomyManager::Load() {
  auto* store = Store("Load");
  if (!store) return;
  _Money = ReadInt(*store, MoneyKey, 100);
  _Experience = ReadInt(*store, ExperienceKey, 0);
  std::int32_t level = ReadInt(*store, LevelKey, 1);
  // A level below 1 must not get through: from 0, the next level-up in AddExperience would index
  // the table at -1.
  if (level < 1 || level > MaxLevel) {
    engine::Log::Warning(
        fmt::format("Stored preference \"{}\" holds level {}, outside 1..{}; using 1", LevelKey,
                    level, MaxLevel));
    level = 1;
  }
  _Level = level;

  if (!store->HasKey(OpenedIdsKey)) return;
  auto text = store->TryGetString(OpenedIdsKey);
  auto ids = text ? Utility::ArrayEncoder::DecodeArray(*text) : std::nullopt;
  if (!ids) {
    engine::Log::Warning(fmt::format(
        "Stored preference \"{}\" is not a Base64 list of ids; opened items left unchanged",
        OpenedIdsKey));
    return;
  }
  OpenedCustomisationIds = std::move(*ids);
}

void EconomyManager::ClearListeners() {
  OnExperienceChanged.Clear();
  OnMoneyChanged.Clear();
  OnLevelChanged.Clear();
}

}  // namespace Kovrail
