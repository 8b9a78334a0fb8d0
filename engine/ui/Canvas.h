#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;
class Graphic;
class World;

// The root of a tree of UI objects drawn over the screen (screen-space overlay), or placed in
// the world as a flat panel (world space: a desk's readouts). An overlay's rectangle is the
// whole screen; a world canvas's is its own RectTransform's size in canvas units, laid in the
// object's local XY plane centred on it and facing -Z, one unit being one metre before the
// object's scale (a scale of 0.001 makes a unit a millimetre). Its scaler decides how many pixels
// one canvas unit takes: a constant factor, or the factor that fits the reference resolution to the
// screen, blending between matching the width (0) and the height (1) in log space. Root canvases
// draw in ascending sorting order (equal orders in the order they were enabled); inside a
// canvas later objects of a depth-first walk draw on top. A canvas below another canvas is
// laid out and drawn as part of its root.
class Canvas : public Behaviour {
  KOVRAIL_TYPE(Canvas)
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };

  Canvas() = default;

  RenderMode GetRenderMode() const { return m_renderMode; }
  void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
  bool IsWorldSpace() const { return m_renderMode == RenderMode::WorldSpace; }
  int GetSortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }
  ScaleMode GetScaleMode() const { return m_scaleMode; }
  void SetScaleMode(ScaleMode mode) { m_scaleMode = mode; }
  // Pixels per canvas unit in ConstantPixelSize mode.
  void SetConstantScaleFactor(float factor) { m_scaleFactor = factor; }
  glm::vec2 GetReferenceResolution() const { return m_referenceResolution; }
  void SetReferenceResolution(glm::vec2 resolution) { m_referenceResolution = resolution; }
  float GetMatchWidthOrHeight() const { return m_matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }

  // Pixels per canvas unit (always above 0). On a world canvas it sets how sharp its texts
  // are drawn, not how big.
  float GetScaleFactor() const;
  // The screen in pixels (engine::Screen); for a world canvas its own rectangle in pixels.
  glm::vec2 GetScreenSize() const;
  bool IsRootCanvas() const;
  // The root canvas of the tree an object is in, or nullptr.
  static Canvas* FindRootCanvas(const GameObject& object);

  // The graphics of this canvas's tree that draw, bottom first.
  void CollectGraphics(std::vector<Graphic*>& out) const;
  // The active root overlay canvases of a world, bottom first (those that take pointers).
  static std::vector<Canvas*> RootCanvasesInDrawOrder(World& world);
  // The active root world canvases of a world, in the order they were enabled.
  static std::vector<Canvas*> WorldCanvases(World& world);

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
  int m_sortingOrder = 0;
  ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
  float m_scaleFactor = 1.0f;
  glm::vec2 m_referenceResolution{800.0f, 600.0f};
  float m_matchWidthOrHeight = 0.0f;
};

}  // namespace engine
