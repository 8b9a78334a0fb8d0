#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kovrail {
class DriveTape;
}

namespace Kovrail::UI {

// The drive's speed tape in the end and fail windows: drawn when the window opens, zoomed
// with the mouse wheel or `=` / `-` (up to kMaxZoom times), scrolled by dragging or with
// `[` / `]`, and exported with its button as PNG and CSV beside the drive records.
class SpeedTapeView : public engine::Behaviour, public engine::IDragHandler {
  KOVRAIL_TYPE(SpeedTapeView)

  static constexpr float kMaxZoom = 64.0f;

  engine::Ref<engine::Image> Chart;
  engine::Ref<engine::Button> ExportButton;
  engine::Ref<engine::Text> StatusText;
  int PixelWidth = 1240;  // of the drawn chart
  int PixelHeight = 180;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;
  void OnDrag(engine::PointerEventData& eventData) override;

  float Zoom() const { return m_zoom; }
  float Centre() const { return m_centre; }
  // Shows `zoom` times magnified around `centre` (metres along the tape).
  void Show(float zoom, float centre);
  // Writes the whole tape to `folder` as tape-<time>.png and .csv; the PNG's path, or empty
  // with the reason in `error`.
  std::string Export(std::string& error);

 private:
  void Redraw();
  void SetStatus(const std::string& text);

  // The autopilot's tape of the same drive, once it is there (end window only).
  const DriveTape* m_compare = nullptr;
  bool m_comparing = false;
  float m_zoom = 1.0f;
  float m_centre = 0.0f;
  bool m_drawn = false;
  engine::Subscription m_exportClick;
};

}  // namespace Kovrail::UI
