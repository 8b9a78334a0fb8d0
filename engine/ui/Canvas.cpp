/*
 * Keeps a per-world list of enabled canvases and answers layout and drawing questions about them.
 * A canvas joins the list in OnEnable and leaves it in OnDisable; the two static queries filter
 * that list down to active root canvases, one taking overlays and the other world-space panels.
 * Scale and screen size are worked out from the current settings on each call, and graphics are
 * gathered by walking the object tree afresh.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

KOVRAIL_REGISTER_TYPE(engine::Canvas, "Engine.Canvas", void)

namespace engine {

namespace {

// The enabled canvases of a world, in the order they were enabled.
class CanvasList {
 public:
  explicit CanvasList(World&) {}
  void Add(Canvas* canvas) { m_canvases.emplace_back(canvas); }
  void Remove(Canvas* canvas) {
    // Dead references are dropped here along with the canvas itself; Live only skips them.
    std::erase_if(m_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
  }
  std::vector<Canvas*> Live() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& canvas : m_canvases)
      if (canvas) out.push_back(canvas.Get());
    return out;
  }

 private:
  std::vector<Ref<Canvas>> m_canvases;
};

void CollectFrom(const GameObject& object, std::vector<Graphic*>& out) {
  // An inactive or dying object hides its whole subtree, so the walk stops here. Otherwise its own
  // graphics go in before its children's, which gives the bottom-first order.
  if (!object.IsActiveInHierarchy() || object.IsDestroyPending()) return;
  for (const auto& component : object.GetComponentList())
    if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->IsEnabled())
      out.push_back(graphic);
  for (Transform* child : object.GetTransform().GetChildren())
    CollectFrom(child->GetGameObject(), out);
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
  type.Field("renderMode", &Canvas::m_renderMode)
      .Field("sortingOrder", &Canvas::m_sortingOrder)
      .Field("scaleMode", &Canvas::m_scaleMode)
      .Field("scaleFactor", &Canvas::m_scaleFactor)
      .Field("referenceResolution", &Canvas::m_referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::m_matchWidthOrHeight);
}

float Canvas::GetScaleFactor() const {
  float factor = m_scaleFactor;
  if (!IsWorldSpace() && m_scaleMode == ScaleMode::ScaleWithScreenSize &&
      m_referenceResolution.x > 0.0f && m_referenceResolution.y > 0.0f) {
    glm::vec2 screen = GetScreenSize();
    // With a reference of 800x600, a 1600x600 screen and a match of 0.5, the logs are 1 and 0, the
    // blend is 0.5 and the factor about 1.41.
    float logWidth = std::log2(screen.x / m_referenceResolution.x);
    float logHeight = std::log2(screen.y / m_referenceResolution.y);
    float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
    factor = std::exp2(logWidth + (logHeight - logWidth) * match);
  }
  // A zero screen side makes the factor 0 or NaN; both fail this test, so callers still get a
  // positive scale.
  return factor > 0.0f ? factor : 1.0f;
}

glm::vec2 Canvas::GetScreenSize() const {
  // GetScaleFactor calls back here only for overlays, and this branch runs only for world
  // canvases, so the two cannot recurse without end.
  if (IsWorldSpace()) {
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->GetSizeDelta() * GetScaleFactor() : glm::vec2(0.0f);
  }
  return {static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight())};
}

bool Canvas::IsRootCanvas() const {
  for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
    if (auto* canvas = t->GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsEnabled())
      return false;
  return true;
}

Canvas* Canvas::FindRootCanvas(const GameObject& object) {
  Canvas* root = nullptr;
  // The walk starts at the object itself and overwrites the result on its way up, so the outermost
  // enabled canvas wins.
  for (Transform* t = &object.GetTransform(); t; t = t->GetParent())
    if (auto* canvas = t->GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsEnabled())
      root = canvas;
  return root;
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
  CollectFrom(GetGameObject(), out);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : world.GetService<CanvasList>().Live())
    if (canvas->IsActiveAndEnabled() && !canvas->GetGameObject().IsDestroyPending() &&
        canvas->IsRootCanvas() && !canvas->IsWorldSpace())
      roots.push_back(canvas);
  // The list is in enabling order, and a stable sort keeps that for equal sorting orders.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->GetSortingOrder() < b->GetSortingOrder();
  });
  return roots;
}

std::vector<Canvas*> Canvas::WorldCanvases(World& world) {
  std::vector<Canvas*> out;
  for (Canvas* canvas : world.GetService<CanvasList>().Live())
    if (canvas->IsActiveAndEnabled() && !canvas->GetGameObject().IsDestroyPending() &&
        canvas->IsRootCanvas() && canvas->IsWorldSpace())
      out.push_back(canvas);
  return out;
}

void Canvas::OnEnable() {
  World& world = GetGameObject().GetWorld();
  world.GetService<CanvasList>().Add(this);
  world.GetService<EventSystem>();  // a world that shows UI routes pointers to it
}

void Canvas::OnDisable() { GetGameObject().GetWorld().GetService<CanvasList>().Remove(this); }

}  // namespace engine
