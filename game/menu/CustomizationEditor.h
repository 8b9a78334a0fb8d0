#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "game/core/GameTypes.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace Kovrail {
class TrainInfo;
namespace Customization {
class ItemInfo;
}
namespace Interface {
class LocalizableDropdown;
}
}  // namespace Kovrail

namespace Kovrail::UI {

// The menu screen where the player dresses the selected showroom train: a place (saloon,
// outside, cab) is chosen, the camera flies there, one button per offered slot is pinned to
// the train, and the slot's items are listed; choosing one shows it at once, and the panel
// offers to buy it, to install it, or says it is installed. Leaving the place puts the
// installed items back.
class CustomizationEditor : public engine::Behaviour {
  KOVRAIL_TYPE(CustomizationEditor)

  engine::Ref<engine::CanvasGroup> MainGroup;      // the place choice
  engine::Ref<engine::CanvasGroup> SettingsGroup;  // the item panel
  // An inactive button in the scene, copied once per offered slot.
  engine::Ref<engine::GameObject> ButtonPrefab;
  engine::Ref<engine::GameObject> ButtonParent;
  engine::Ref<Interface::LocalizableDropdown> ItemsDropdown;
  engine::Ref<engine::Button> InstallButton;
  engine::Ref<engine::Button> BuyButton;
  engine::Color RedTextColor{0.95f, 0.3f, 0.25f, 1.0f};
  engine::Color NormalTextColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Ref<engine::Text> InstalledText;
  engine::Ref<engine::Text> AdditionNameText;
  // Why the chosen item cannot be bought (money or level short); hidden otherwise.
  engine::Ref<engine::Text> NoticeText;
  // The place buttons and the item panel's back button.
  engine::Ref<engine::Button> InteriorButton;
  engine::Ref<engine::Button> ExteriorButton;
  engine::Ref<engine::Button> PultButton;
  engine::Ref<engine::Button> CloseCustomWindowButton;
  // The camera the editor flies; the scene's main camera when unset.
  engine::Ref<engine::GameObject> MainCamera;
  float CameraTranslationSpeed = 3.0f;  // seconds per flight

  void InitializeEditorForTrain(TrainInfo& info);
  void OpenCustomWindowOfType(Customization::CustomizationPlace place);
  void CloseCustomWindow();
  bool IsCustomWindowOpen() const { return m_customWindowOpen; }
  // The pinned slot buttons, in the place's slot order.
  const std::vector<engine::GameObject*>& CreatedButtonObjects() const { return m_buttonOrder; }
  Customization::ReplacementType CurrentType() const { return m_currentType; }
  TrainInfo* CurrentTrainInfo() const { return m_train; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OpenGroup(bool isMainWindow);
  engine::Button* CreateButtonAtWorldPos(Customization::ReplacementType type);
  void UpdateButtonsPositions();
  void DestroyButtons();
  void ClearCustomizationUI();
  void UpdateCustomizationUI(Customization::ReplacementType newType);
  void OnCustomSelected(int index, Customization::ReplacementType type);
  void UpdateCustomizationItemInfo(int index, Customization::ReplacementType type);
  Customization::ItemInfo* ItemAt(int index, Customization::ReplacementType type) const;
  void Buy(int index, Customization::ReplacementType type);
  void Install(int index, Customization::ReplacementType type);
  void MoveCameraTo(Customization::CustomizationPlace place);
  void MoveCameraToDefault();
  void FlyCamera(engine::GameObject& target);
  engine::GameObject* Camera() const;
  void ShowNotice(const std::string& text);

  TrainInfo* m_train = nullptr;
  engine::Text* BuyText = nullptr;  // the price on the buy button
  std::map<engine::GameObject*, engine::Vector3> CreatedButtons;
  std::vector<engine::GameObject*> m_buttonOrder;
  Customization::ReplacementType m_currentType = Customization::ReplacementType::BodySkin;
  bool m_customWindowOpen = false;
  engine::SubscriptionGroup m_subscriptions;
  std::vector<engine::Subscription> m_pinnedClicks;
  engine::Subscription m_dropdownChanged;
  engine::Subscription m_actionClicked;
};

}  // namespace Kovrail::UI
