/*
 * Shows the recorded drive as a chart that can be zoomed, scrolled and exported. OnEnable resets
 * the view and only marks the chart as stale; Update then draws it, polls for the autopilot's tape
 * and turns keys and wheel into a new zoom and centre. These and dragging go through Show, which
 * clamps both values before Redraw has TapeChart paint a new image.
 */
#include "game/drive/SpeedTapeView.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/drive/AutopilotComparison.h"
#include "game/drive/DriveRecorder.h"
#include "game/drive/DriveTape.h"
#include "game/drive/GameManager.h"
#include "game/drive/TapeChart.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::SpeedTapeView, "Kovrail.UI.SpeedTapeView", void)

namespace Kovrail::UI {

namespace fs = std::filesystem;

namespace {
constexpr float kZoomStep = 1.5f;
constexpr float kScrollShare = 0.25f;  // of the shown width per key press
}  // namespace

void SpeedTapeView::Reflect(engine::TypeBuilder<SpeedTapeView>& type) {
  type.Field("Chart", &SpeedTapeView::Chart)
      .Field("ExportButton", &SpeedTapeView::ExportButton)
      .Field("StatusText", &SpeedTapeView::StatusText)
      .Field("PixelWidth", &SpeedTapeView::PixelWidth)
      .Field("PixelHeight", &SpeedTapeView::PixelHeight);
}

void SpeedTapeView::Start() {
  if (engine::Button* button = ExportButton.Get())
    m_exportClick = button->OnClick().Subscribe([this] {
      std::string error;
      const std::string written = Export(error);
      if (!written.empty()) engine::Log::Info("Tape exported to " + written);
      SetStatus(written.empty() ? error : "saved in tapes/");
    });
}

void SpeedTapeView::OnEnable() {
  // A window that opens shows the whole drive.
  m_zoom = 1.0f;
  m_centre = GetGameObject().GetWorld().GetService<DriveTape>().Length() / 2.0f;
  m_drawn = false;
  // At the end of the line the player's drive is set against the autopilot's.
  auto& comparison = GetGameObject().GetWorld().GetService<AutopilotComparison>();
  m_comparing =
      GameManager::Instance && GameManager::Instance->RouteFinished && comparison.Available();
  if (m_comparing) {
    comparison.Request();
    SetStatus("autopilot: driving...");
  }
}

void SpeedTapeView::SetStatus(const std::string& text) {
  if (engine::Text* status = StatusText.Get()) status->SetText(text);
}

// The click handler holds this view's address, so it must not outlive the view.
void SpeedTapeView::OnDestroy() { m_exportClick.Remove(); }

void SpeedTapeView::Update() {
  if (m_comparing && !m_compare) {
    auto& comparison = GetGameObject().GetWorld().GetService<AutopilotComparison>();
    // Polled each frame until the tape is there; clearing m_drawn makes the Redraw below include
    // it in the same frame.
    if ((m_compare = comparison.Ready())) {
      SetStatus("grey: autopilot");
      m_drawn = false;
    } else if (comparison.Failed()) {
      SetStatus("autopilot: failed");
      m_comparing = false;
    }
  }
  if (!m_drawn) Redraw();
  const float length = GetGameObject().GetWorld().GetService<DriveTape>().Length();
  const float shown = length / m_zoom;
  float zoom = m_zoom;
  float centre = m_centre;
  const float wheel = engine::Input::ScrollDelta().y;
  if (wheel > 0.0f || engine::Input::GetKeyDown("=")) zoom *= kZoomStep;
  if (wheel < 0.0f || engine::Input::GetKeyDown("-")) zoom /= kZoomStep;
  if (engine::Input::GetKeyDown("[")) centre -= shown * kScrollShare;
  if (engine::Input::GetKeyDown("]")) centre += shown * kScrollShare;
  if (zoom != m_zoom || centre != m_centre) Show(zoom, centre);
}

// Pixels become metres by their share of the width: at zoom 4 on a 6000 m tape, 80 of 1200 pixels
// move the centre by 100 m. The width is at least 1, so the division holds even without a
// rectangle.
void SpeedTapeView::OnDrag(engine::PointerEventData& eventData) {
  auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
  const float width = rect ? std::max(rect->GetScreenRect().size.x, 1.0f) : 1.0f;
  const float length = GetGameObject().GetWorld().GetService<DriveTape>().Length();
  // Dragging moves the tape with the pointer.
  Show(m_zoom, m_centre - eventData.delta.x / width * length / m_zoom);
}

void SpeedTapeView::Show(float zoom, float centre) {
  const float length = GetGameObject().GetWorld().GetService<DriveTape>().Length();
  m_zoom = std::clamp(zoom, 1.0f, kMaxZoom);
  const float half = length / m_zoom / 2.0f;
  // Keeps the shown stretch inside the tape: 6000 m at zoom 4 gives a half of 750, so the centre
  // stays within 750 to 5250. At zoom 1 only the middle is left. The max keeps rounding from
  // pushing the upper bound below the lower, which std::clamp does not allow.
  m_centre = std::clamp(centre, half, std::max(half, length - half));
  Redraw();
}

void SpeedTapeView::Redraw() {
  // Set before the image check, so a view without a chart does not try again every frame.
  m_drawn = true;
  engine::Image* image = Chart.Get();
  if (!image) return;
  const DriveTape& tape = GetGameObject().GetWorld().GetService<DriveTape>();
  TapeChart::View view;
  view.width = PixelWidth;
  view.height = PixelHeight;
  view.compare = m_compare;
  // At zoom 1 from and to stay equal, which TapeChart reads as the whole tape; the axis then also
  // covers a longer comparison tape.
  if (m_zoom > 1.0f) {
    const float half = tape.Length() / m_zoom / 2.0f;
    view.from = m_centre - half;
    view.to = m_centre + half;
  }
  image->SetSprite(TapeChart::Draw(tape, view));
}

std::string SpeedTapeView::Export(std::string& error) {
  const auto& recorder = GetGameObject().GetWorld().GetService<DriveRecorder>();
  const fs::path drives = recorder.GetSettings().folder;
  // A record folder of data/drives gives data/tapes; with none set, tapes is relative to the
  // working directory.
  const fs::path folder = drives.empty() ? fs::path("tapes") : drives.parent_path() / "tapes";
  std::error_code failure;
  fs::create_directories(folder, failure);
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
  const fs::path png = folder / fmt::format("tape-{}.png", stamp);
  const DriveTape& tape = GetGameObject().GetWorld().GetService<DriveTape>();
  // The CSV is written only after the PNG succeeded. If it fails, the result is empty although the
  // PNG is already on disk.
  if (!TapeChart::Export(tape, png.string(), error, m_compare) ||
      !TapeChart::Export(tape, fs::path(png).replace_extension(".csv").string(), error))
    return {};
  return png.string();
}

}  // namespace Kovrail::UI
