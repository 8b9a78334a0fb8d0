#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Kovrail::Interface {

// Keeps the rich text widget beside it showing a localization key's translation while the
// key is defined; otherwise the widget keeps its authored text.
class RichTextLocalizer : public engine::Behaviour {
  KOVRAIL_TYPE(RichTextLocalizer)

  // Also called to put the caption back after something else wrote into the widget.
  void UpdateText();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::string LocalizationKey;

 private:
  engine::Ref<engine::Text> _textComponent;
  engine::Subscription m_languageChanged;
};

}  // namespace Kovrail::Interface
