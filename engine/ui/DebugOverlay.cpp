/*
 * Collects text and rectangles for the current frame and drops old ones lazily: the first Add call
 * after frameCount changes clears the list, and GetItems checks the same stamp before handing the
 * list out.
 */
#include "engine/ui/DebugOverlay.h"

#include "engine/core/World.h"

namespace engine {

void DebugOverlay::StartFrameIfNew() {
  std::uint64_t frame = m_world.GetTime().frameCount;
  if (frame == m_frame) return;
  m_items.clear();
  m_frame = frame;
}

void DebugOverlay::AddText(glm::vec2 topLeft, std::string text, const Color& color, int size) {
  StartFrameIfNew();
  Item item;
  item.kind = Item::Kind::Text;
  item.rect.min = topLeft;
  item.text = std::move(text);
  item.color = color;
  item.size = size;
  m_items.push_back(std::move(item));
}

void DebugOverlay::AddRect(const Rect& rect, const Color& color) {
  StartFrameIfNew();
  Item item;
  item.kind = Item::Kind::Rect;
  item.rect = rect;
  item.color = color;
  m_items.push_back(std::move(item));
}

const std::vector<DebugOverlay::Item>& DebugOverlay::GetItems() const {
  // Static, so that a reference can be returned when nothing was added this frame.
  static const std::vector<Item> kNone;
  return m_frame == m_world.GetTime().frameCount ? m_items : kNone;
}

}  // namespace engine
