#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
}

namespace Kovrail::Interface {

// Shows the options of the dropdown beside it as translations of their keys, kept up to
// date across language changes. Options past the last key keep their text.
class LocalizableDropdown : public engine::Behaviour {
  KOVRAIL_TYPE(LocalizableDropdown)

  engine::Dropdown* Dropdown();
  // The options become the keys (replacing the earlier ones) and are appended as they are,
  // then shown translated.
  void AddOptions(const std::vector<std::string>& options);
  // Removes the dropdown's options; the keys stay until the next AddOptions.
  void ClearOptions();
  void UpdateText();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::vector<std::string> LocalizationKeys;

 private:
  engine::Ref<engine::Dropdown> dropdown;
  engine::Subscription m_languageChanged;
};

}  // namespace Kovrail::Interface
