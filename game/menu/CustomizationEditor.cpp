/*
 * Runs the train dressing screen as a chain from place to slot to item to offer. Opening a place
 * pins the slot buttons and lists the first slot's items; clicking another slot relists them, and
 * picking an item previews it on the train. The offer panel is then redrawn from what the shop
 * answers, and buying or installing ends in that same redraw. InitializeEditorForTrain has to
 * supply the train first, because opening a place without one does nothing.
 */
#include "game/menu/CustomizationEditor.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/customization/CustomizationData.h"
#include "game/customization/CustomizationShop.h"
#include "game/customization/ItemInfo.h"
#include "game/frontend/LocalizableDropdown.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/menu/TrainInfo.h"
#include "game/rules/EconomyManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::CustomizationEditor, "Kovrail.UI.CustomizationEditor", void)

namespace Kovrail::UI {

namespace {

using Customization::CustomizationData;
using Customization::CustomizationPlace;
using Customization::CustomizationShop;
using Customization::ReplacementType;

constexpr float kFadeSeconds = 0.1f;

// Without a localization instance the key itself becomes the text, so labels still show something.
std::string Translate(const std::string& key) {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  return localization ? localization->GetString(key) : key;
}

void Show(engine::Component* widget, bool shown) {
  if (widget) widget->GetGameObject().SetActive(shown);
}

void FadeGroup(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  auto& tweens = group->GetWorld().GetService<engine::TweenManager>();
  const engine::TweenId id(static_cast<const void*>(group));
  // The group's address serves as the tween id, so a new fade finds the one still running. Without
  // this, two opposite fades would write the same alpha, and the last to finish would decide
  // whether the group takes clicks. The new fade starts from the current alpha: reversed at 0.4,
  // it continues from 0.4.
  tweens.Kill(id);
  engine::Ref<engine::CanvasGroup> faded(group);
  // Not interactable while fading, so a double click cannot reach the panel going away.
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
  tweens
      .To<float>([faded] { return faded ? faded->GetAlpha() : 0.0f; },
                 [faded](float value) {
                   if (faded) faded->SetAlpha(value);
                 },
                 shown ? 1.0f : 0.0f, kFadeSeconds)
      .SetId(id)
      .SetLink(group->AliveToken())
      .OnComplete([faded, shown] {
        // Only a group that was faded in gets its input back; one faded out stays closed to
        // clicks.
        if (!faded) return;
        faded->SetInteractable(shown);
        faded->SetBlocksRaycasts(shown);
      });
}

}  // namespace

void CustomizationEditor::Reflect(engine::TypeBuilder<CustomizationEditor>& type) {
  type.Field("MainGroup", &CustomizationEditor::MainGroup)
      .Field("SettingsGroup", &CustomizationEditor::SettingsGroup)
      .Field("ButtonPrefab", &CustomizationEditor::ButtonPrefab)
      .Field("ButtonParent", &CustomizationEditor::ButtonParent)
      .Field("ItemsDropdown", &CustomizationEditor::ItemsDropdown)
      .Field("InstallButton", &CustomizationEditor::InstallButton)
      .Field("BuyButton", &CustomizationEditor::BuyButton)
      .Field("RedTextColor", &CustomizationEditor::RedTextColor)
      .Field("NormalTextColor", &CustomizationEditor::NormalTextColor)
      .Field("InstalledText", &CustomizationEditor::InstalledText)
      .Field("AdditionNameText", &CustomizationEditor::AdditionNameText)
      .Field("NoticeText", &CustomizationEditor::NoticeText)
      .Field("InteriorButton", &CustomizationEditor::InteriorButton)
      .Field("ExteriorButton", &CustomizationEditor::ExteriorButton)
      .Field("PultButton", &CustomizationEditor::PultButton)
      .Field("CloseCustomWindowButton", &CustomizationEditor::CloseCustomWindowButton)
      .Field("MainCamera", &CustomizationEditor::MainCamera)
      .Field("CameraTranslationSpeed", &CustomizationEditor::CameraTranslationSpeed);
}

void CustomizationEditor::Awake() {
  if (BuyButton) BuyText = BuyButton->GetGameObject().GetComponentInChildren<engine::Text>(true);
  const auto bindPlace = [this](const engine::Ref<engine::Button>& button,
                                CustomizationPlace place) {
    if (button)
      m_subscriptions +=
          button->OnClick().Subscribe([this, place] { OpenCustomWindowOfType(place); });
  };
  bindPlace(InteriorButton, CustomizationPlace::Interior);
  bindPlace(ExteriorButton, CustomizationPlace::Exterior);
  bindPlace(PultButton, CustomizationPlace::Pult);
  if (CloseCustomWindowButton)
    m_subscriptions +=
        CloseCustomWindowButton->OnClick().Subscribe([this] { CloseCustomWindow(); });
}

// Nothing is on offer until a slot has been listed, so the offer widgets start hidden.
void CustomizationEditor::Start() {
  Show(InstallButton.Get(), false);
  Show(BuyButton.Get(), false);
  Show(NoticeText.Get(), false);
}

void CustomizationEditor::OnDestroy() { DestroyButtons(); }

// The train is kept as a plain pointer, so it must stay alive for as long as the editor works on
// it.
void CustomizationEditor::InitializeEditorForTrain(TrainInfo& info) {
  OpenGroup(true);
  m_train = &info;
}

void CustomizationEditor::OpenGroup(bool isMainWindow) {
  FadeGroup(MainGroup.Get(), isMainWindow);
  FadeGroup(SettingsGroup.Get(), !isMainWindow);
}

void CustomizationEditor::OpenCustomWindowOfType(CustomizationPlace place) {
  const CustomizationData* data = m_train ? m_train->GetCustomizationData() : nullptr;
  // Returning before the groups switch leaves the place choice on screen when there is nothing to
  // dress.
  if (!data) return;
  OpenGroup(false);
  DestroyButtons();
  m_customWindowOpen = true;
  const std::vector<ReplacementType> usedTypes = CustomizationData::GetReplacementTypes(place);
  for (ReplacementType type : usedTypes) {
    // The place's type order decides the button order; types the train's data does not contain get
    // no button.
    if (!data->ContainsType(type)) continue;
    for (const auto& spot : m_train->Buttons) {
      if (spot.Type != type) continue;
      if (engine::GameObject* at = spot.PositionTransform.Get()) {
        if (engine::Button* button = CreateButtonAtWorldPos(type)) {
          m_pinnedClicks.push_back(
              button->OnClick().Subscribe([this, type] { UpdateCustomizationUI(type); }));
          // The spot's world position is read once, here. Later frames only project this stored
          // point again, so a button follows the camera's movement but not the train's.
          CreatedButtons[&button->GetGameObject()] = at->GetTransform().GetPosition();
          m_buttonOrder.push_back(&button->GetGameObject());
        }
      }
      // The first spot of a type settles the matter, even when its transform is unset, so a type
      // gets at most one button.
      break;
    }
  }
  // Places the new buttons right away instead of leaving them at the copied position until the
  // next LateUpdate.
  UpdateButtonsPositions();
  ClearCustomizationUI();
  // The place's first type is opened whether or not it received a button above.
  UpdateCustomizationUI(usedTypes[0]);
  MoveCameraTo(place);
}

void CustomizationEditor::CloseCustomWindow() {
  DestroyButtons();
  OpenGroup(true);
  m_customWindowOpen = false;
  // Previewed items were put on the train without being installed, so its customization is created
  // anew on the way out.
  if (m_train) m_train->CreateCustomization();
  MoveCameraToDefault();
}

engine::Button* CustomizationEditor::CreateButtonAtWorldPos(ReplacementType type) {
  engine::GameObject* original = ButtonPrefab.Get();
  engine::GameObject* parent = ButtonParent.Get();
  if (!original || !parent) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*original, parent);
  if (!copy) return nullptr;
  copy->SetName("SlotButton_" + ToString(type));
  // The original is kept inactive in the scene, so its copy has to be switched on.
  copy->SetActive(true);
  if (auto* label = copy->GetComponentInChildren<engine::Text>(true))
    label->SetText(Translate("#ReplacementType." + ToString(type)));
  return copy->GetComponent<engine::Button>();
}

void CustomizationEditor::LateUpdate() { UpdateButtonsPositions(); }

// The stored points stay fixed in the world while the camera flies, so their screen positions are
// recomputed every frame. Without a main camera the buttons keep their last place.
void CustomizationEditor::UpdateButtonsPositions() {
  if (CreatedButtons.empty()) return;
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  for (auto& [button, world] : CreatedButtons) {
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    if (auto* rect = button->GetComponent<engine::RectTransform>())
      rect->SetScreenPosition({screen.x, screen.y});
  }
}

// Click handlers go first, then the objects. The map and the order list hold plain pointers to the
// same buttons, so both must be emptied in the same call, or the next LateUpdate would touch
// destroyed objects. Calling it with no buttons does nothing.
void CustomizationEditor::DestroyButtons() {
  m_pinnedClicks.clear();
  for (auto& [button, world] : CreatedButtons) GetGameObject().GetWorld().Destroy(button);
  CreatedButtons.clear();
  m_buttonOrder.clear();
}

void CustomizationEditor::ClearCustomizationUI() {
  if (AdditionNameText) AdditionNameText->SetText("");
  if (ItemsDropdown) ItemsDropdown->ClearOptions();
  // Both handlers carry the slot they were made for, so they are dropped before another slot is
  // shown.
  m_dropdownChanged.Remove();
  m_actionClicked.Remove();
  Show(BuyButton.Get(), false);
  Show(InstallButton.Get(), false);
  Show(NoticeText.Get(), false);
}

void CustomizationEditor::UpdateCustomizationUI(ReplacementType newType) {
  m_currentType = newType;
  if (AdditionNameText)
    AdditionNameText->SetText(Translate("#ReplacementType." + ToString(newType)));
  const auto* items = m_train ? m_train->GetCustomItemsOfType(newType) : nullptr;
  if (ItemsDropdown) ItemsDropdown->ClearOptions();
  m_dropdownChanged.Remove();
  // A missing list and an empty one are treated alike: the offer widgets are hidden and no handler
  // is attached.
  if (!items || items->empty()) {
    Show(BuyButton.Get(), false);
    Show(InstallButton.Get(), false);
    Show(InstalledText.Get(), false);
    Show(NoticeText.Get(), false);
    return;
  }
  const Customization::SavedState* installed = Settings::GetTrainSavedState(m_train->TrainType);
  std::vector<std::string> names;
  // Row to preselect: the installed item's, or 0 when none is installed. With three items and the
  // second installed, the loop leaves 1; if several match, the last one wins.
  int index = 0;
  for (std::size_t i = 0; i < items->size(); ++i) {
    Customization::ItemInfo* item = (*items)[i].Get();
    // An unset item still adds an empty name, which keeps dropdown rows and item indices equal;
    // ItemAt relies on that when a row is picked.
    names.push_back(item ? item->Name : std::string());
    if (item && installed && installed->HasItem(item->Id())) index = static_cast<int>(i);
  }
  if (Interface::LocalizableDropdown* dropdown = ItemsDropdown.Get()) {
    dropdown->AddOptions(names);
    if (engine::Dropdown* list = dropdown->Dropdown()) {
      // Set silently and before subscribing, so that merely opening a slot does not spawn an item
      // on the train.
      list->SetValueWithoutNotify(index);
      m_dropdownChanged = list->OnValueChanged().Subscribe(
          [this, newType](int value) { OnCustomSelected(value, newType); });
    }
  }
  // The silent selection raised no event, so the offer for the preselected row is drawn directly.
  UpdateCustomizationItemInfo(index, newType);
}

// Returns null without a train, for a type without a list, for an index out of range and for an
// unset item. With three items, 2 is the last valid index, while -1 and 3 give null. Callers use
// m_train unchecked after a non-null result, which is only possible with a train.
Customization::ItemInfo* CustomizationEditor::ItemAt(int index, ReplacementType type) const {
  const auto* items = m_train ? m_train->GetCustomItemsOfType(type) : nullptr;
  if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size()) return nullptr;
  return (*items)[static_cast<std::size_t>(index)].Get();
}

void CustomizationEditor::OnCustomSelected(int index, ReplacementType type) {
  Customization::ItemInfo* item = ItemAt(index, type);
  if (!item) return;
  // A preview only: the item appears on the train before it is bought or installed.
  m_train->SpawnCustomizationItem(*item);
  UpdateCustomizationItemInfo(index, type);
}

void CustomizationEditor::UpdateCustomizationItemInfo(int index, ReplacementType type) {
  Customization::ItemInfo* item = ItemAt(index, type);
  if (!item) return;
  // Install and Buy share this one handle. It is released before the offer is examined, so a click
  // cannot still act on the previously chosen item, and it stays empty when the new offer allows
  // no action.
  m_actionClicked.Remove();
  Show(NoticeText.Get(), false);
  const TrainType train = m_train->TrainType;
  using Offer = CustomizationShop::Offer;
  const Offer offer = CustomizationShop::OfferFor(train, *item);
  if (offer == Offer::Installed) {
    Show(InstallButton.Get(), false);
    Show(BuyButton.Get(), false);
    Show(InstalledText.Get(), true);
    return;
  }
  Show(InstalledText.Get(), false);
  if (offer == Offer::Installable) {
    Show(BuyButton.Get(), false);
    Show(InstallButton.Get(), true);
    if (InstallButton)
      m_actionClicked =
          InstallButton->OnClick().Subscribe([this, index, type] { Install(index, type); });
    return;
  }
  // The remaining offers all show the price. Only Buyable gets the normal colour and a working
  // button; the others turn the price red and state a reason.
  Show(InstallButton.Get(), false);
  Show(BuyButton.Get(), true);
  if (BuyText) BuyText->SetText(std::to_string(item->Price));
  const bool buyable = offer == Offer::Buyable;
  if (BuyText) BuyText->SetColor(buyable ? NormalTextColor : RedTextColor);
  // Set on each pass, because the previous item may have left the button disabled.
  if (BuyButton) BuyButton->SetInteractable(buyable);
  if (buyable) {
    m_actionClicked = BuyButton->OnClick().Subscribe([this, index, type] { Buy(index, type); });
    return;
  }
  // Any offer other than LevelTooLow that gets this far is reported as a lack of money.
  ShowNotice(offer == Offer::LevelTooLow
                 ? engine::Format(Translate("#Custom.LevelNeeded"), item->RequiredLevel)
                 : Translate("#Custom.NotEnoughMoney"));
}

void CustomizationEditor::ShowNotice(const std::string& text) {
  if (!NoticeText) return;
  NoticeText->SetText(text);
  NoticeText->SetColor(RedTextColor);
  Show(NoticeText.Get(), true);
}

void CustomizationEditor::Buy(int index, ReplacementType type) {
  Customization::ItemInfo* item = ItemAt(index, type);
  if (!item) return;
  if (!CustomizationShop::Buy(m_train->TrainType, *item))
    engine::Log::Warning("Customization: buying " + item->Name + " was refused");
  // Asks the shop again whether or not the purchase went through, so the panel shows the resulting
  // state and not an assumed one.
  UpdateCustomizationItemInfo(index, type);
}

void CustomizationEditor::Install(int index, ReplacementType type) {
  Customization::ItemInfo* item = ItemAt(index, type);
  if (!item) return;
  // The item is spawned only once the shop has accepted the installation; a refusal leaves the
  // train as it is and just redraws the panel.
  if (CustomizationShop::Install(m_train->TrainType, *item)) m_train->SpawnCustomizationItem(*item);
  UpdateCustomizationItemInfo(index, type);
}

engine::GameObject* CustomizationEditor::Camera() const {
  if (engine::GameObject* camera = MainCamera.Get()) return camera;
  engine::Camera* main = engine::Camera::Main();
  return main ? &main->GetGameObject() : nullptr;
}

void CustomizationEditor::MoveCameraTo(CustomizationPlace place) {
  if (!m_train) return;
  for (const auto& target : m_train->CameraTargets) {
    if (target.TargetPlace != place) continue;
    if (engine::GameObject* at = target.PositionTransform.Get()) FlyCamera(*at);
    // The first target for the place decides. If its transform is unset, the camera stays where it
    // is and later entries are not tried.
    return;
  }
}

void CustomizationEditor::MoveCameraToDefault() {
  if (engine::GameObject* at = m_train ? m_train->CameraTarget.Get() : nullptr) FlyCamera(*at);
}

// The target's pose is read once at the start, so the flight ends there even if the target moves
// meanwhile. CameraTranslationSpeed is passed as a duration, so a larger value makes a slower
// flight: 6 takes twice as long as the default 3.
void CustomizationEditor::FlyCamera(engine::GameObject& target) {
  engine::GameObject* camera = Camera();
  if (!camera) return;
  const engine::Vector3 position = target.GetTransform().GetPosition();
  const engine::Quaternion rotation = target.GetTransform().GetRotation();
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  // The menu's own flights use the same id: the newest flight wins.
  const engine::TweenId id(static_cast<const void*>(camera));
  // Position and rotation fly as two tweens under one id, so a single Kill stops both. It has to
  // come before either is created; placed between them, it would cancel the new position flight.
  tweens.Kill(id);
  engine::Ref<engine::GameObject> flying(camera);
  tweens
      .To<engine::Vector3>([flying] { return flying->GetTransform().GetPosition(); },
                           [flying](engine::Vector3 value) {
                             if (flying) flying->GetTransform().SetPosition(value);
                           },
                           position, CameraTranslationSpeed)
      .SetId(id)
      .SetLink(camera->AliveToken());
  tweens
      .To<engine::Quaternion>([flying] { return flying->GetTransform().GetRotation(); },
                              [flying](engine::Quaternion value) {
                                if (flying) flying->GetTransform().SetRotation(value);
                              },
                              rotation, CameraTranslationSpeed)
      .SetId(id)
      .SetLink(camera->AliveToken());
}

}  // namespace Kovrail::UI
