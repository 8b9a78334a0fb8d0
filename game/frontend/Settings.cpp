/*
 * Keeps the preferences and customization lists in static state and copies them to and from a
 * preference store handed in from outside. The preference setters change memory and raise
 * SettingsChanged but leave the store alone, so a new value lasts beyond the session only once
 * Save has run; adding a customization item saves straight away. Load bypasses the setters, checks
 * the kind or range of what it reads and falls back to a default, or for the lists to their
 * present content.
 */
#include "game/frontend/Settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Kovrail {

namespace {

constexpr const char* PassengerScaleKey = "PassengerScale";
constexpr const char* MirrorsEnabledKey = "MirrorsEnabled";
constexpr const char* ControllerTypeKey = "ControllerType";
constexpr const char* LookSensitivityKey = "LookSensitivity";
constexpr const char* InvertLookKey = "InvertLook";
constexpr const char* ShowOnScreenControlsKey = "ShowOnScreenControls";
// Pointer sensitivities outside this range make the view unusable (degrees per pixel).
constexpr float MinLookSensitivity = 0.01f;
constexpr float MaxLookSensitivity = 2.0f;
constexpr const char* TrainCustomsKey = "TrainCustoms";
constexpr const char* TrainBoughtCustomsKey = "TrainBoughtCustoms";

engine::IPreferenceStore* g_settingsStore = nullptr;
Settings::ShaderGlobalSetter g_shaderGlobalSetter;

// Gives the store or logs which operation is being dropped; callers must still test for null.
engine::IPreferenceStore* Store(std::string_view operation) {
  if (!g_settingsStore)
    engine::Log::Error(
        fmt::format("Settings have no preference store; {} does nothing", operation));
  return g_settingsStore;
}

// An absent key is normal, as on a first run, and stays silent; just a key that exists with an
// unusable value is reported.
void ReportWrongKind(const engine::IPreferenceStore& store, const char* key, std::string_view kind,
                     std::string_view fallback) {
  if (store.HasKey(key))
    engine::Log::Warning(
        fmt::format("Stored preference \"{}\" is not {}; using {}", key, kind, fallback));
}

float ReadScale(const engine::IPreferenceStore& store) {
  auto value = store.TryGetFloat(PassengerScaleKey);
  // NaN or infinity in the store would otherwise reach each calculation that uses the scale.
  if (value && std::isfinite(*value)) return *value;
  ReportWrongKind(store, PassengerScaleKey, "a finite float", "100");
  return 100.0f;
}

float ReadLookSensitivity(const engine::IPreferenceStore& store) {
  auto value = store.TryGetFloat(LookSensitivityKey);
  // Stored values out of range are replaced by the default, not clamped as in SetLookSensitivity:
  // a stored 5 reads as 0.15, while setting 5 gives 2.
  if (value && std::isfinite(*value) && *value >= MinLookSensitivity &&
      *value <= MaxLookSensitivity)
    return *value;
  ReportWrongKind(store, LookSensitivityKey, "a sensitivity between 0.01 and 2",
                  fmt::format("{}", Settings::DefaultLookSensitivity));
  return Settings::DefaultLookSensitivity;
}

std::int32_t ReadInt(const engine::IPreferenceStore& store, const char* key,
                     std::int32_t defaultValue) {
  if (auto value = store.TryGetInt(key)) return *value;
  ReportWrongKind(store, key, "an integer", std::to_string(defaultValue));
  return defaultValue;
}

Interface::ControllerType ReadControllerType(const engine::IPreferenceStore& store) {
  std::int32_t value = ReadInt(store, ControllerTypeKey, 0);
  // The range is checked before the cast, so a number past the last enumerator does not become a
  // ControllerType. Buttons must stay the last enumerator for this to hold.
  if (value >= 0 && value <= static_cast<std::int32_t>(Interface::ControllerType::Buttons))
    return static_cast<Interface::ControllerType>(value);
  engine::Log::Warning(fmt::format(
      "Stored preference \"{}\" holds {}, which is no controller type; using SliderLeft",
      ControllerTypeKey, value));
  return Interface::ControllerType::SliderLeft;
}

// Leaves the list as it is when the key is absent or does not hold text.
void ReadRecords(const engine::IPreferenceStore& store, const char* key,
                 std::vector<Customization::SavedState>& list) {
  if (!store.HasKey(key)) return;
  auto text = store.TryGetString(key);
  if (!text) {
    engine::Log::Warning(
        fmt::format("Stored preference \"{}\" is not text; its records are left unchanged", key));
    return;
  }
  // Assignment replaces the whole list, so present but empty text clears it, unlike an absent key.
  list = Customization::SavedState::FromText(*text, fmt::format("\"{}\"", key));
}

Customization::SavedState* FindRecord(std::vector<Customization::SavedState>& list,
                                      TrainType type) {
  auto found = std::find_if(list.begin(), list.end(), [&](const Customization::SavedState& state) {
    return state.TrainType == type;
  });
  // The pointer leads into the vector's own storage, so callers can edit the record in place.
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

std::vector<Customization::SavedState> Settings::SavedCustomizationStates;
std::vector<Customization::SavedState> Settings::BoughtItems;
engine::ConcurrentEvent<> Settings::SettingsChanged;
float Settings::_PassengersScale = 100.0f;
bool Settings::_MirrorsEnabled = true;
Interface::ControllerType Settings::_SelectedControllerType = Interface::ControllerType::SliderLeft;
float Settings::_LookSensitivity = Settings::DefaultLookSensitivity;
bool Settings::_InvertLook = false;
bool Settings::_ShowOnScreenControls = true;

void Settings::SetPreferenceStore(engine::IPreferenceStore* store) { g_settingsStore = store; }

engine::IPreferenceStore* Settings::GetPreferenceStore() { return g_settingsStore; }

void Settings::SetShaderGlobalSetter(ShaderGlobalSetter setter) {
  g_shaderGlobalSetter = std::move(setter);
}

void Settings::SetRenderingEnabled(bool enabled) {
  // Without a setter the value is dropped; it is not kept for a setter installed later, which sees
  // the next change or Load.
  if (g_shaderGlobalSetter) g_shaderGlobalSetter("_RenderingEnabled", enabled ? 1.0f : 0.0f);
}

void Settings::SetPassengersScale(float value) {
  _PassengersScale = value;
  SettingsChanged.Raise();
}

void Settings::SetMirrorsEnabled(bool value) {
  _MirrorsEnabled = value;
  // The shader value is updated before the event, so listeners find it in step with
  // MirrorsEnabled.
  SetRenderingEnabled(value);
  SettingsChanged.Raise();
}

void Settings::SetSelectedControllerType(Interface::ControllerType value) {
  _SelectedControllerType = value;
  SettingsChanged.Raise();
}

void Settings::SetLookSensitivity(float degreesPerPixel) {
  // The finite test must come first: std::clamp hands NaN back unchanged, since comparisons with
  // it are false. Infinity also gives the default instead of a bound. Finite values are clamped: 0
  // becomes 0.01.
  _LookSensitivity = std::isfinite(degreesPerPixel)
                         ? std::clamp(degreesPerPixel, MinLookSensitivity, MaxLookSensitivity)
                         : DefaultLookSensitivity;
  SettingsChanged.Raise();
}

void Settings::SetInvertLook(bool value) {
  _InvertLook = value;
  SettingsChanged.Raise();
}

void Settings::SetShowOnScreenControls(bool value) {
  _ShowOnScreenControls = value;
  SettingsChanged.Raise();
}

Customization::SavedState* Settings::GetTrainSavedState(TrainType type) {
  return FindRecord(SavedCustomizationStates, type);
}

Customization::SavedState* Settings::GetTrainBoughtItemsState(TrainType type) {
  return FindRecord(BoughtItems, type);
}

std::int32_t Settings::GetTrainBoughtItemsStateIndex(TrainType type) {
  auto* record = FindRecord(BoughtItems, type);
  // Records are contiguous in the vector, so the pointer difference from its start is the index.
  return record ? static_cast<std::int32_t>(record - BoughtItems.data()) : -1;
}

void Settings::AddNewCustomizationItem(TrainType type, const Customization::SavedItem& info) {
  if (auto* record = GetTrainSavedState(type)) {
    // Passing true keeps the installed list at one item per slot; a new record takes the same path
    // below.
    record->AddItem(info, true);
  } else {
    Customization::SavedState state(type);
    state.AddItem(info, true);
    SavedCustomizationStates.push_back(std::move(state));
  }
  Save();
}

void Settings::AddNewBoughtItem(TrainType type, const Customization::SavedItem& info) {
  std::int32_t index = GetTrainBoughtItemsStateIndex(type);
  if (index == -1) {
    Customization::SavedState state(type);
    // Passing false lets a train type own several items of one slot. Nothing looks for duplicates,
    // so adding the same item twice lists it twice.
    state.AddItem(info, false);
    BoughtItems.push_back(std::move(state));
  } else {
    BoughtItems[static_cast<std::size_t>(index)].AddItem(info, false);
  }
  Save();
}

// Booleans are stored as 1 or 0, which is what Load compares against. The lists are written even
// when empty, so that old records in the store are overwritten. The store's own Save comes last,
// after all values have been handed over.
void Settings::Save() {
  auto* store = Store("Save");
  if (!store) return;
  store->SetFloat(PassengerScaleKey, _PassengersScale);
  store->SetInt(MirrorsEnabledKey, _MirrorsEnabled ? 1 : 0);
  store->SetInt(ControllerTypeKey, static_cast<std::int32_t>(_SelectedControllerType));
  store->SetFloat(LookSensitivityKey, _LookSensitivity);
  store->SetInt(InvertLookKey, _InvertLook ? 1 : 0);
  store->SetInt(ShowOnScreenControlsKey, _ShowOnScreenControls ? 1 : 0);
  store->SetString(TrainCustomsKey, Customization::SavedState::ToText(SavedCustomizationStates));
  store->SetString(TrainBoughtCustomsKey, Customization::SavedState::ToText(BoughtItems));
  store->Save();
}

void Settings::Load() {
  auto* store = Store("Load");
  if (!store) return;
  _PassengersScale = ReadScale(*store);
  // Anything but 1 counts as off.
  _MirrorsEnabled = ReadInt(*store, MirrorsEnabledKey, 1) == 1;
  // The field was assigned directly, so the shader value that SetMirrorsEnabled would have updated
  // is set by hand.
  SetRenderingEnabled(_MirrorsEnabled);
  _SelectedControllerType = ReadControllerType(*store);
  _LookSensitivity = ReadLookSensitivity(*store);
  _InvertLook = ReadInt(*store, InvertLookKey, 0) == 1;
  _ShowOnScreenControls = ReadInt(*store, ShowOnScreenControlsKey, 1) == 1;
  ReadRecords(*store, TrainCustomsKey, SavedCustomizationStates);
  // Each list is read from its own key, so unusable text under one leaves the other unaffected.
  ReadRecords(*store, TrainBoughtCustomsKey, BoughtItems);
}

}  // namespace Kovrail
