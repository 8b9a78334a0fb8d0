#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/MathTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class World;

// Immediate-mode drawing for development aids (frame times, probes): whatever is added
// during a frame is drawn over everything at the end of that frame and then forgotten.
// A world service (world.GetService<DebugOverlay>()); headless runs keep at most one
// frame's items. Positions are screen pixels with the origin at the bottom left.
class DebugOverlay {
 public:
  struct Item {
    enum class Kind { Text, Rect } kind = Kind::Text;
    Rect rect;  // Text: rect.min is the top-left corner of the first line
    std::string text;
    Color color{1.0f};
    int size = 14;  // pixels per em
  };

  explicit DebugOverlay(World& world) : m_world(world) {}

  void AddText(glm::vec2 topLeft, std::string text, const Color& color = Color(1.0f),
               int size = 14);
  void AddRect(const Rect& rect, const Color& color);
  // The items of the current frame.
  const std::vector<Item>& GetItems() const;

 private:
  void StartFrameIfNew();

  World& m_world;
  std::vector<Item> m_items;
  std::uint64_t m_frame = 0;
};

}  // namespace engine
