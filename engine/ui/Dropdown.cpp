/*
 * A dropdown keeps its options and chosen index, mirrors the choice in a caption, and builds its
 * popup from scratch each time it opens. Show creates a separate root object with its own canvas,
 * holding a full-screen blocker and one row per option. A DropdownItem on each of these reports
 * clicks back through Choose or Hide. m_list refers to that root and doubles as the open flag.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

KOVRAIL_REGISTER_TYPE(engine::DropdownOption, "Engine.DropdownOption", void)
KOVRAIL_REGISTER_TYPE(engine::Dropdown, "Engine.Dropdown", engine::Selectable)

namespace engine {

namespace {

// Above every authored canvas, as a popup must be.
constexpr int kListSortingOrder = 30000;
constexpr float kLabelPadding = 10.0f;  // canvas units
const Color kListColor{1.0f, 1.0f, 1.0f, 1.0f};
const Color kChosenItemColor{0.8f, 0.8f, 0.8f, 1.0f};
const Color kItemTextColor{0.2f, 0.2f, 0.2f, 1.0f};

RectTransform* AddChild(World& world, GameObject& parent, std::string name) {
  GameObject* child = world.CreateGameObject(std::move(name), parent.GetScene());
  child->GetTransform().SetParent(&parent.GetTransform(), false);
  return child->AddComponent<RectTransform>();
}

}  // namespace

void DropdownOption::Reflect(TypeBuilder<DropdownOption>& type) {
  type.Field("text", &DropdownOption::text);
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& type) {
  type.Field("options", &Dropdown::m_options)
      .Field("value", &Dropdown::m_value)
      .Field("captionText", &Dropdown::m_captionText)
      .Field("itemHeight", &Dropdown::m_itemHeight);
}

// Appends and keeps the value; the caption is refreshed because an index that was out of range may
// now name an option.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) m_options.emplace_back(text);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& options) {
  for (const DropdownOption& option : options) m_options.emplace_back(option.text);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  m_options.clear();
  m_value = 0;
  RefreshShownValue();
}

// With three options, 7 becomes 2; if 2 was already chosen, nothing is written or raised. Value
// and caption are updated before the event, so listeners see the new state.
void Dropdown::Set(int value, bool notify) {
  // With no options the upper bound would be -1, below the lower bound, which std::clamp does not
  // allow.
  if (m_options.empty()) return;
  int next = std::clamp(value, 0, static_cast<int>(m_options.size()) - 1);
  if (next == m_value) return;
  m_value = next;
  RefreshShownValue();
  if (notify) m_onValueChanged.Raise(m_value);
}

// The range check matters because Options() lets callers shrink the list without touching m_value;
// the caption then goes blank.
void Dropdown::RefreshShownValue() {
  Text* caption = m_captionText.Get();
  if (!caption) return;
  bool valid = m_value >= 0 && m_value < static_cast<int>(m_options.size());
  caption->SetText(valid ? m_options[m_value].text : std::string());
}

void Dropdown::SetCaptionText(Text* caption) {
  m_captionText = caption;
  RefreshShownValue();
}

// Brings an authored value into range without raising OnValueChanged.
void Dropdown::OnEnable() {
  Selectable::OnEnable();
  if (!m_options.empty()) m_value = std::clamp(m_value, 0, static_cast<int>(m_options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // The list is a root object, not a child of the dropdown, so it has to be closed explicitly.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (!MayOperate(eventData)) return;
  Show();
}

// Does nothing when the list is already open, there is no RectTransform, or the dropdown can't be
// used.
void Dropdown::Show() {
  const RectTransform* own = GetComponent<RectTransform>();
  if (m_list || !own || !IsActiveAndEnabled() || !IsInteractable()) return;
  const Canvas* ownCanvas = Canvas::FindRootCanvas(GetGameObject());
  // GetScreenRect is in pixels while the layout below is in canvas units. The popup's canvas takes
  // the same scale, so its rows match the dropdown's size.
  float scale = ownCanvas ? ownCanvas->GetScaleFactor() : 1.0f;
  Rect shown = own->GetScreenRect();
  World& world = GetGameObject().GetWorld();

  GameObject* root = world.CreateGameObject("Dropdown List", GetGameObject().GetScene());
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(kListSortingOrder);
  canvas->SetConstantScaleFactor(scale);
  m_list = root;

  // Added before the list so that the list is drawn over it and is hit first. Its colour is fully
  // transparent, and index -1 makes a click on it close the popup.
  RectTransform* blocker = AddChild(world, *root, "Blocker");
  blocker->Stretch();
  blocker->GetGameObject().AddComponent<Image>()->SetColor(Color(0.0f));
  blocker->GetGameObject().AddComponent<DropdownItem>()->Setup(*this, -1);

  // Below the dropdown when it fits on the screen, else above it.
  float height = m_itemHeight * static_cast<float>(m_options.size());
  // Example: scale 2 and a bottom edge at pixel 200 give 100 units. Three rows of 30 fit below
  // (100 - 90 = 10); four need 120, so the list goes above.
  glm::vec2 lowerLeft = shown.min / scale;
  bool below = lowerLeft.y - height >= 0.0f;
  RectTransform* list = AddChild(world, *root, "List");
  list->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
  // The pivot is the corner that touches the dropdown: the list's top left at the dropdown's
  // bottom edge, or its bottom left at the top edge.
  list->SetPivot(below ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f));
  list->SetAnchoredPosition(below ? lowerLeft : glm::vec2(lowerLeft.x, shown.Max().y / scale));
  list->SetSizeDelta({shown.size.x / scale, height});
  list->GetGameObject().AddComponent<Image>()->SetColor(kListColor);

  const Text* caption = m_captionText.Get();
  for (int i = 0; i < static_cast<int>(m_options.size()); ++i) {
    RectTransform* item = AddChild(world, list->GetGameObject(),
                                   "Item " + std::to_string(i) + ": " + m_options[i].text);
    // Anchored along the list's top edge, so a width delta of 0 means full width. Row 2 with
    // height 30 starts at -60.
    item->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    item->SetPivot({0.5f, 1.0f});
    item->SetAnchoredPosition({0.0f, -m_itemHeight * static_cast<float>(i)});
    item->SetSizeDelta({0.0f, m_itemHeight});
    item->GetGameObject().AddComponent<Image>()->SetColor(i == m_value ? kChosenItemColor
                                                                       : kListColor);
    item->GetGameObject().AddComponent<DropdownItem>()->Setup(*this, i);

    RectTransform* label = AddChild(world, item->GetGameObject(), "Item Label");
    label->Stretch();
    label->SetOffsetMin({kLabelPadding, 0.0f});
    label->SetOffsetMax({-kLabelPadding, 0.0f});
    auto* text = label->GetGameObject().AddComponent<Text>();
    text->SetText(m_options[i].text);
    text->SetColor(kItemTextColor);
    text->SetFontSize(caption ? caption->GetFontSize() : 14);
    if (caption) text->SetFont(caption->GetFont());
    text->SetAlignment(TextAnchor::MiddleLeft);
    // Leaves the row's Image, not the label over it, as the graphic that is hit.
    text->SetRaycastTarget(false);
  }
}

// Does nothing when no list is open. The reference is cleared at once, so IsExpanded turns false
// without depending on when the object is really removed.
void Dropdown::Hide() {
  if (GameObject* list = m_list.Get()) list->GetWorld().Destroy(list);
  m_list.Reset();
}

// Listeners of OnValueChanged run while the list is still open. Choosing the current option raises
// nothing but still closes the list.
void Dropdown::Choose(int index) {
  SetValue(index);
  Hide();
}

}  // namespace engine
