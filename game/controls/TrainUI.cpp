#include "game/controls/TrainUI.h"

#include "engine/assets/FieldCodec.h"

KOVRAIL_REGISTER_TYPE(TrainUI, "TrainUI", void)

void TrainUI::Reflect(engine::TypeBuilder<TrainUI>&) {}

void TrainUI::ChangeControllerState(bool isEnabled) { _controllerEnabled = isEnabled; }
