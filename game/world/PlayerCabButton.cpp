#include "game/world/PlayerCabButton.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/ControlJournal.h"
#include "game/core/IDrive.h"

KOVRAIL_REGISTER_TYPE(Kovrail::PlayerCabButton, "Kovrail.PlayerCabButton", void)

namespace Kovrail {

void PlayerCabButton::Reflect(engine::TypeBuilder<PlayerCabButton>& type) {
  type.Field("PressButton", &PlayerCabButton::PressButton);
}

void PlayerCabButton::Start() {
  if (engine::Button* button = PressButton.Get())
    _click = button->OnClick().Subscribe([this] {
      GetGameObject().GetWorld().GetService<ControlJournal>().Note(ControlSource::Player,
                                                                   ControlAction::EnterCab);
      HandlePress();
    });
}

void PlayerCabButton::HandlePress() {
  // Switched off before the cab comes back on: the walking driver's camera and ears would
  // otherwise stay until the end of the frame beside the cab's.
  GetGameObject().SetActive(false);
  if (IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get())
    drive->DestroyPlayer();
  GetGameObject().GetWorld().Destroy(&GetGameObject());
}

}  // namespace Kovrail
