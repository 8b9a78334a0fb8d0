#pragma once

#include <filesystem>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kovrail::UI {

// The menu's list of recent drives: the newest records of the drive recorder's folder, one
// row each with its date, line, train and result, its tape's thumbnail and a button that
// plays it back. Opened from the main screen's button, shown above the menu.
class RecentDrivesWindow : public engine::Behaviour {
  KOVRAIL_TYPE(RecentDrivesWindow)

  engine::Ref<engine::GameObject> Window;
  engine::Ref<engine::Button> OpenButton;
  engine::Ref<engine::Button> CloseButton;
  // The screen the window opens over: out of the keys' and pointer's reach while it is open.
  engine::Ref<engine::CanvasGroup> Behind;
  engine::Ref<engine::Text> EmptyText;
  std::vector<engine::Ref<engine::GameObject>> Rows;
  std::vector<engine::Ref<engine::Text>> RowTexts;
  std::vector<engine::Ref<engine::Image>> RowThumbnails;
  std::vector<engine::Ref<engine::Button>> RowReplayButtons;

  void Start() override;
  void OnDestroy() override;

  void Open();
  void Close();
  // The records the rows show, newest first.
  const std::vector<std::filesystem::path>& Shown() const { return m_shown; }

 private:
  void Fill();

  std::vector<std::filesystem::path> m_shown;
  engine::SubscriptionGroup m_clicks;
};

}  // namespace Kovrail::UI
