/*
 * Copies a train's figures into the panel's text widgets and sets the state of its two buttons.
 * SetInfo does the work and remembers the train, and UpdateInfo passes that same train through it
 * again, so texts that have changed since are read afresh.
 */
#include "game/menu/SelectorWindow.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/TrainInfo.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SelectorWindow, "Kovrail.SelectorWindow", void)

namespace Kovrail {

void SelectorWindow::Reflect(engine::TypeBuilder<SelectorWindow>& type) {
  type.Field("_trainNameText", &SelectorWindow::_trainNameText)
      .Field("_maxSpeedText", &SelectorWindow::_maxSpeedText)
      .Field("_enginesPowerText", &SelectorWindow::_enginesPowerText)
      .Field("_passengersCapacityText", &SelectorWindow::_passengersCapacityText)
      .Field("_weightText", &SelectorWindow::_weightText)
      .Field("_customizationButton", &SelectorWindow::_customizationButton)
      .Field("_selectButton", &SelectorWindow::_selectButton);
}

// A null train changes nothing: the panel keeps its figures and its remembered train. Each widget
// is optional and skipped when unset.
void SelectorWindow::SetInfo(TrainInfo* info) {
  if (!info) return;
  const auto write = [](const engine::Ref<engine::Text>& widget, const std::string& text) {
    if (widget) widget->SetText(text);
  };
  write(_trainNameText, info->TrainName());
  write(_maxSpeedText, info->MaxSpeed());
  write(_enginesPowerText, info->EnginesPower());
  write(_passengersCapacityText, info->PassengersCapacity());
  write(_weightText, info->Weight());
  // Customizing depends on the train, while choosing is allowed for whichever one is shown.
  if (_customizationButton) _customizationButton->SetInteractable(info->CanBeCustomized());
  if (_selectButton) _selectButton->SetInteractable(true);
  _currentInfo.Reset(info);
}

// Before the first SetInfo there is no remembered train, so this does nothing.
void SelectorWindow::UpdateInfo() { SetInfo(_currentInfo.Get()); }

}  // namespace Kovrail
