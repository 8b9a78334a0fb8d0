/*
 * Fills a fixed set of authored rows with the newest readable drive records and asks the
 * DriveRecorder service to replay the one clicked. Open reads the folder anew each time, shows the
 * window and disables the screen behind it; Close reverses the last two. Row widgets lie in
 * parallel lists, and index i means the same drive in them and in m_shown.
 */
#include "game/menu/RecentDrivesWindow.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/assets/ReadContext.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/DriveRecorder.h"
#include "game/drive/DriveSetup.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::RecentDrivesWindow, "Kovrail.UI.RecentDrivesWindow", void)

namespace Kovrail::UI {

namespace fs = std::filesystem;

namespace {

// Builds a row's two lines of text: start in local time, line and train, then result, penalties
// and length. The line's name is the scene's file name without folder or extension. Minutes are
// whole ones, so a simTime of 754 gives 12.
std::string Describe(const DriveRecord& record) {
  char date[32] = {};
  const std::time_t started = static_cast<std::time_t>(record.startedAt);
  std::tm local{};
  localtime_r(&started, &local);
  std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M", &local);
  const std::string line = fs::path(record.scenePath).stem().string();
  // An end that is neither Finished nor Failed reads as "stopped".
  const char* result = record.end == DriveRecord::End::Finished ? "finished"
                       : record.end == DriveRecord::End::Failed ? "failed"
                                                                : "stopped";
  const int minutes = static_cast<int>(record.simTime) / 60;
  return fmt::format("{}   {}   {}\n{}, {} penalties, {} min", date, line,
                     DriveSetup::TrainName(record.train), result, record.penalties, minutes);
}

// Loads the whole PNG into memory and decodes it. A file that can't be opened gives null, so a
// drive without a thumbnail still gets its row.
std::shared_ptr<engine::Texture> ReadThumbnail(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream bytes;
  bytes << in.rdbuf();
  engine::ReadContext context(path.string());
  return engine::Texture::DecodePng(bytes.str(), context);
}

}  // namespace

void RecentDrivesWindow::Reflect(engine::TypeBuilder<RecentDrivesWindow>& type) {
  type.Field("Window", &RecentDrivesWindow::Window)
      .Field("OpenButton", &RecentDrivesWindow::OpenButton)
      .Field("CloseButton", &RecentDrivesWindow::CloseButton)
      .Field("Behind", &RecentDrivesWindow::Behind)
      .Field("EmptyText", &RecentDrivesWindow::EmptyText)
      .Field("Rows", &RecentDrivesWindow::Rows)
      .Field("RowTexts", &RecentDrivesWindow::RowTexts)
      .Field("RowThumbnails", &RecentDrivesWindow::RowThumbnails)
      .Field("RowReplayButtons", &RecentDrivesWindow::RowReplayButtons);
}

void RecentDrivesWindow::Start() {
  if (engine::Button* open = OpenButton.Get())
    m_clicks += open->OnClick().Subscribe([this] { Open(); });
  if (engine::Button* close = CloseButton.Get())
    m_clicks += close->OnClick().Subscribe([this] { Close(); });
  for (std::size_t i = 0; i < RowReplayButtons.size(); ++i) {
    if (engine::Button* replay = RowReplayButtons[i].Get())
      m_clicks += replay->OnClick().Subscribe([this, i] {
        if (i < m_shown.size())
          GetGameObject().GetWorld().GetService<DriveRecorder>().RequestReplay(m_shown[i].string());
      });
  }
  // Hidden from the start, until Open is called.
  if (engine::GameObject* window = Window.Get()) window->SetActive(false);
}

// The handlers capture this, so they must not outlive the window.
void RecentDrivesWindow::OnDestroy() { m_clicks.Clear(); }

void RecentDrivesWindow::Open() {
  // Filled before it is shown, so the rows of an earlier opening don't appear.
  Fill();
  if (engine::GameObject* window = Window.Get()) window->SetActive(true);
  if (engine::CanvasGroup* behind = Behind.Get()) behind->SetInteractable(false);
}

void RecentDrivesWindow::Close() {
  if (engine::GameObject* window = Window.Get()) window->SetActive(false);
  if (engine::CanvasGroup* behind = Behind.Get()) behind->SetInteractable(true);
}

// Collects paths and records side by side, then writes them to the rows. m_shown and records grow
// together, which is what lets one index serve both. An empty folder setting skips the search and
// leaves the list empty, which brings up EmptyText.
void RecentDrivesWindow::Fill() {
  m_shown.clear();
  const fs::path folder =
      GetGameObject().GetWorld().GetService<DriveRecorder>().GetSettings().folder;
  std::vector<DriveRecord> records;
  if (!folder.empty()) {
    for (const fs::path& path : DriveRecorder::RecentDrives(folder)) {
      // Counts records that were read, not files tried: with 5 rows and an unreadable newest
      // record, the rows take the second to the sixth.
      if (m_shown.size() >= Rows.size()) break;
      DriveRecord record;
      std::string error;
      // A record this game cannot read is left out of the list.
      if (!DriveRecord::Read(path.string(), record, error)) continue;
      m_shown.push_back(path);
      records.push_back(std::move(record));
    }
  }
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    const bool used = i < m_shown.size();
    // Rows beyond the last record are switched off and keep their old text and picture, which the
    // next use overwrites.
    if (engine::GameObject* row = Rows[i].Get()) row->SetActive(used);
    if (!used) continue;
    // The text and thumbnail lists may be shorter than Rows or have empty entries; such a row
    // simply goes without that part.
    if (i < RowTexts.size() && RowTexts[i]) RowTexts[i]->SetText(Describe(records[i]));
    if (i < RowThumbnails.size() && RowThumbnails[i])
      RowThumbnails[i]->SetSprite(ReadThumbnail(DriveRecorder::ThumbnailOf(m_shown[i])));
  }
  if (engine::Text* empty = EmptyText.Get()) empty->GetGameObject().SetActive(m_shown.empty());
}

}  // namespace Kovrail::UI
