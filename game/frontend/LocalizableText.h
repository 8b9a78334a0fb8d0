#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Text.h"

namespace Kovrail::Interface {

// A label whose text is a localization key's translation while the key is defined, kept up
// to date across language changes; otherwise it shows its authored text.
class LocalizableText : public engine::Text {
  KOVRAIL_TYPE(LocalizableText)

  void UpdateText();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::string m_LocalizationKey;

 private:
  engine::Subscription m_languageChanged;
};

}  // namespace Kovrail::Interface
