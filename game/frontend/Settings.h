#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/prefs/IPreferenceStore.h"
#include "game/core/GameTypes.h"
#include "game/frontend/SavedState.h"

namespace Kovrail {

// The player's preferences and the per-train customization lists (installed and owned
// items). Loaded each time the main menu wakes; saved by the settings screens, by changes
// of the customization lists and at quit, through the store given to SetPreferenceStore.
class Settings {
 public:
  Settings() = delete;

  // Receives engine-wide shader values ("_RenderingEnabled"): the renderer's global values.
  using ShaderGlobalSetter = std::function<void(std::string_view name, float value)>;

  // Installed items, at most one record per train type.
  static std::vector<Customization::SavedState> SavedCustomizationStates;
  // Owned priced items, at most one record per train type.
  static std::vector<Customization::SavedState> BoughtItems;

  // Raised after any preference is set, also to an unchanged value.
  static engine::ConcurrentEvent<> SettingsChanged;

  // The store read by Load and written by Save; the caller keeps it alive. Null: nothing is
  // loaded or stored (reported).
  static void SetPreferenceStore(engine::IPreferenceStore* store);
  static void SetShaderGlobalSetter(ShaderGlobalSetter setter);
  static engine::IPreferenceStore* GetPreferenceStore();

  // Multiplier of each platform's passenger count.
  static float PassengersScale() { return _PassengersScale; }
  static void SetPassengersScale(float value);
  // Whether the cab's mirror cameras render; mirrored by the shader value "_RenderingEnabled".
  static bool MirrorsEnabled() { return _MirrorsEnabled; }
  static void SetMirrorsEnabled(bool value);
  static Interface::ControllerType SelectedControllerType() { return _SelectedControllerType; }
  static void SetSelectedControllerType(Interface::ControllerType value);
  // Desktop look-around: degrees the view turns per pixel of pointer motion, and whether
  // moving the pointer (or a stick) up looks down.
  static constexpr float DefaultLookSensitivity = 0.15f;
  static float LookSensitivity() { return _LookSensitivity; }
  static void SetLookSensitivity(float degreesPerPixel);
  static bool InvertLook() { return _InvertLook; }
  static void SetInvertLook(bool value);
  // Whether the on-screen driving controls show on the desktop (keys and pads work either way).
  static bool ShowOnScreenControls() { return _ShowOnScreenControls; }
  static void SetShowOnScreenControls(bool value);

  // The train type's record, or null. Valid until the list grows.
  static Customization::SavedState* GetTrainSavedState(TrainType type);
  static Customization::SavedState* GetTrainBoughtItemsState(TrainType type);
  // -1 when the train type has no record of owned items.
  static std::int32_t GetTrainBoughtItemsStateIndex(TrainType type);

  // Installs the item on the train type (replacing the item of its slot), then saves.
  static void AddNewCustomizationItem(TrainType type, const Customization::SavedItem& info);
  // Records the item as owned beside the train type's other items, then saves.
  static void AddNewBoughtItem(TrainType type, const Customization::SavedItem& info);

  static void Save();
  // Replaces the in-memory preferences with the stored ones; raises no event.
  static void Load();

 private:
  static void SetRenderingEnabled(bool enabled);

  static float _PassengersScale;
  static bool _MirrorsEnabled;
  static Interface::ControllerType _SelectedControllerType;
  static float _LookSensitivity;
  static bool _InvertLook;
  static bool _ShowOnScreenControls;
};

}  // namespace Kovrail
