/*
 * Connects the shared cab buttons to one train. Init stores the train, adopts a matching
 * configuration, tints the buttons from the train's present state and subscribes the click
 * handlers; after that a pointer click and a bound key run the same handler. Handlers note the
 * player's action in the control journal and pass it to the train. Derived layouts join in through
 * LoadConfig and OnControllerKeys, and use TrainController once Init has found it.
 */
#include "game/controls/BaseController.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/controls/ControlInput.h"
#include "game/controls/HornButton.h"
#include "game/controls/UIControllerConfiguration.h"
#include "game/core/ActiveDrive.h"
#include "game/core/ControlJournal.h"
#include "game/core/IDrive.h"
#include "game/core/ITrainController.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/world/TrainCameraManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::BaseController, "Kovrail.Interface.BaseController", void)

namespace Kovrail::Interface {

namespace {

// Tint for a function that is off; it replaces whatever colour the graphic had before.
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Null for a missing button or one without children, which Colorize then leaves alone. Only child
// 0 is looked at, so the graphic to be tinted must come first under the button.
engine::Graphic* FirstChildGraphic(engine::Button* button) {
  if (!button || button->GetTransform().GetChildCount() == 0) return nullptr;
  return button->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::Graphic>();
}

}  // namespace

// The train, its controller and the subscriptions are left out because Init fills them at run
// time.
void BaseController::Reflect(engine::TypeBuilder<BaseController>& type) {
  type.Field("DoorsButton", &BaseController::DoorsButton)
      .Field("HornButton", &BaseController::HornButton)
      .Field("CabLightButton", &BaseController::CabLightButton)
      .Field("LightButton", &BaseController::LightButton)
      .Field("PultLightButton", &BaseController::PultLightButton)
      .Field("InteriorCameraButton", &BaseController::InteriorCameraButton)
      .Field("ExitTrainButton", &BaseController::ExitTrainButton)
      .Field("ButtonClickSound", &BaseController::ButtonClickSound)
      .Field("AnnouncerButton", &BaseController::AnnouncerButton)
      .Field("PressedButtonColor", &BaseController::PressedButtonColor)
      .Field("_configs", &BaseController::_configs);
}

// With a null train only the reference changes: nothing is tinted or wired, and the handlers test
// _Train before using it.
void BaseController::Init(BaseTrain* train) {
  _Train = train;
  if (!train) return;
  // The first configuration with the train's type wins and later duplicates are ignored. Without a
  // match LoadConfig is not called and the layout keeps the values it has.
  for (const auto& config : _configs) {
    if (config && config->trainType == train->TrainType) {
      LoadConfig(*config);
      break;
    }
  }
  // Looked up on the train's own game object, whatever kind of controller sits there. It may come
  // back empty, so users check it first.
  TrainController = train->GetGameObject().GetComponent<Systems::ITrainController>();

  Colorize(DoorsButton.Get(), train->DoorsState != DoorState::Closed, PressedButtonColor);
  Colorize(CabLightButton.Get(), train->CabineLightEnabled, PressedButtonColor);
  Colorize(LightButton.Get(), train->HeadLightEnabled, PressedButtonColor);
  Colorize(PultLightButton.Get(), train->PultLightEnabled, PressedButtonColor);

  _doorsSubscription = train->DoorsStateChanged.Subscribe(
      [this](DoorState state) { TrainOnDoorsStateChanged(state); });
  WireButtons();
}

void BaseController::LoadConfig(const UIControllerConfiguration&) {}

void BaseController::WireButtons() {
  // Wiring starts from an empty group, so a second Init does not leave two handlers on a button.
  // With two, one click would switch a light on and straight off again.
  _buttonSubscriptions.Clear();
  auto wire = [this](engine::Button* button, std::function<void()> action) {
    if (button) _buttonSubscriptions += button->OnClick().Subscribe(std::move(action));
  };
  // No tint is set here: the button's colour follows DoorsStateChanged, so it shows what the doors
  // did and not what was clicked.
  wire(DoorsButton.Get(), [this] {
    NoteAction(ControlAction::Doors);
    if (_Train) _Train->ChangeDoorsState();
    PlayClick();
  });
  // The flag is read after the call, so the tint shows the state the train ended up in.
  wire(CabLightButton.Get(), [this] {
    if (!_Train) return;
    NoteAction(ControlAction::CabLight);
    _Train->EnableCabineLight();
    Colorize(CabLightButton.Get(), _Train->CabineLightEnabled, PressedButtonColor);
    PlayClick();
  });
  // Here the tint is set before the call, so it takes the opposite of the present flag: with the
  // lights off, HeadLightEnabled is false and the button gets PressedButtonColor.
  wire(LightButton.Get(), [this] {
    if (!_Train) return;
    Colorize(LightButton.Get(), !_Train->HeadLightEnabled, PressedButtonColor);
    PlayClick();
    NoteAction(ControlAction::HeadLight);
    _Train->EnableHeadLight();
  });
  wire(PultLightButton.Get(), [this] {
    if (!_Train) return;
    Colorize(PultLightButton.Get(), !_Train->PultLightEnabled, PressedButtonColor);
    PlayClick();
    NoteAction(ControlAction::PultLight);
    _Train->EnablePultLight();
  });
  wire(AnnouncerButton.Get(), [this] {
    NoteAction(ControlAction::Announcer);
    if (_Train) _Train->PlayAnnouncer();
    PlayClick();
  });
  wire(ExitTrainButton.Get(), [this] { OnExitTrain(); });
  wire(InteriorCameraButton.Get(), [this] { OnInteriorCamera(); });
  // The horn sounds for as long as it is held, so both edges matter: the journal gets 1 on press
  // and 0 on release.
  if (::HornButton* horn = HornButton.Get()) {
    _buttonSubscriptions += horn->ButtonStateChanged.Subscribe([this](bool pressed) {
      NoteAction(ControlAction::Horn, pressed ? 1 : 0);
      if (_Train) _Train->SetHorn(pressed);
    });
  }
}

// The journal is written only once the train allows the exit and a drive is there to spawn the
// player, so a refused click leaves no entry.
void BaseController::OnExitTrain() {
  if (!_Train || !_Train->CanExit()) return;
  if (IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get()) {
    NoteAction(ControlAction::ExitCab);
    drive->SpawnPlayer();
  }
}

// The cameras belong to the head wagon. Without a head or a camera manager on it, nothing is
// switched or noted.
void BaseController::OnInteriorCamera() {
  HeadWagon* head = _Train ? _Train->GetHead() : nullptr;
  if (!head) return;
  if (auto* cameras = head->GetGameObject().GetComponent<TrainCameraManager>()) {
    NoteAction(ControlAction::Camera);
    cameras->ChangeCamera();
  }
}

void BaseController::NoteAction(ControlAction action, int value) {
  GetGameObject().GetWorld().GetService<ControlJournal>().Note(ControlSource::Player, action,
                                                               value);
}

void BaseController::TrainOnDoorsStateChanged(DoorState newState) {
  Colorize(DoorsButton.Get(), newState == DoorState::Open, PressedButtonColor);
}

void BaseController::Colorize(engine::Button* button, bool pressed,
                              const engine::Color& pressedColor) {
  if (engine::Graphic* graphic = FirstChildGraphic(button))
    graphic->SetColor(pressed ? pressedColor : kWhite);
}

void BaseController::PlayClick() {
  if (ButtonClickSound) ButtonClickSound->Play();
}

void BaseController::Update() {
  // A key is a click on its button: Button::Press applies the button's own conditions.
  // The exit key is the display's, which also handles it while the player walks.
  const std::pair<std::string_view, engine::Button*> keyed[] = {
      {ControlInput::Doors, DoorsButton.Get()},
      {ControlInput::Announcer, AnnouncerButton.Get()},
      {ControlInput::CabLight, CabLightButton.Get()},
      {ControlInput::HeadLights, LightButton.Get()},
      {ControlInput::PultLight, PultLightButton.Get()},
      {ControlInput::SwitchCamera, InteriorCameraButton.Get()},
  };
  // Layouts may lack some of these buttons; a key whose button is missing does nothing.
  for (const auto& [name, button] : keyed)
    if (button && ControlInput::Down(name)) button->Press();
  // The horn needs key down and key up separately. The IsPressed tests keep a key from pressing a
  // horn that is already held, or releasing one that is not.
  if (::HornButton* horn = HornButton.Get()) {
    if (ControlInput::Down(ControlInput::Horn) && !horn->IsPressed) horn->Press();
    if (ControlInput::Up(ControlInput::Horn) && horn->IsPressed) horn->Release();
  }
  OnControllerKeys();
}

// The handlers capture this object, while the train and its event can outlive it; the
// subscriptions must end here or a later event would call into a destroyed controller.
void BaseController::OnDestroy() {
  _doorsSubscription.Remove();
  _buttonSubscriptions.Clear();
}

}  // namespace Kovrail::Interface
