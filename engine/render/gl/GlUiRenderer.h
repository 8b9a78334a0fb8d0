#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/math/MathTypes.h"
#include "engine/render/gl/GlFontAtlas.h"
#include "engine/render/gl/GlShaderProgram.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Camera;
class Canvas;
class DebugOverlay;
class Font;
class Graphic;
class GlTextureCache;
class Image;
class Text;
class World;

// Draws a world's root canvases (images with their fill, text with rich-text styles, each
// faded by its canvas groups) and then the development overlay, over the frame in screen
// pixels; and, into a camera's picture, the world canvases it sees, behind what stands in
// front of them. Quads are batched until the texture changes. Needs a current GL context.
class GlUiRenderer {
 public:
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  explicit GlUiRenderer(GlTextureCache& textures);
  ~GlUiRenderer();
  GlUiRenderer(const GlUiRenderer&) = delete;
  GlUiRenderer& operator=(const GlUiRenderer&) = delete;

  // Draws into the bound framebuffer, whose size is the screen's.
  void Draw(World& world, int width, int height);
  // Draws the world canvases into the bound framebuffer just drawn by `camera` (its viewport
  // and depth still set), depth tested against the scene and not writing depth.
  void DrawWorldCanvases(World& world, const Camera& camera);
  // The font of texts that name none; null when it cannot be read.
  const std::shared_ptr<Font>& DefaultFont();

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    Color color;
  };
  struct TextBlock {
    std::string_view text;
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    float pixelsPerUnit = 1.0f;
    Color tint{1.0f};  // renderer colour and group alpha on top of the runs' colours
  };

  void DrawCanvas(const Canvas& canvas);
  void SetTransform(const glm::mat4& transform);
  void DrawImage(const Image& image);
  void DrawText(const Text& text);
  // A text's glyph quads in canvas pixels with the runs' own colours, and what they were laid
  // out from: a text drawn again unchanged (the usual case, frame after frame) costs a
  // comparison and a copy, not a layout.
  struct TextQuads {
    std::string text;
    std::weak_ptr<Font> font;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = false;
    float lineSpacing = 0.0f;
    Color color{0.0f};
    Rect rect;
    float pixelsPerUnit = 0.0f;
    std::vector<Vertex> vertices;
    std::vector<std::pair<std::size_t, unsigned>> textures;  // first vertex, atlas texture
    std::uint64_t lastDrawn = 0;
  };
  static bool SameLayout(const TextQuads& quads, const Text& text,
                         const std::shared_ptr<Font>& font, const Rect& rect, float pixelsPerUnit);
  void LayOutQuads(const Text& text, const std::shared_ptr<Font>& font, const Rect& rect,
                   float pixelsPerUnit, TextQuads& out);
  // Forgets the quads of texts not drawn for a while (gone, or hidden).
  void ForgetIdleTexts();
  void DrawOverlay(const DebugOverlay& overlay);
  void DrawPlainText(std::string_view text, glm::vec2 topLeft, const Color& color, int size);
  const GlFontAtlas* Atlas(const std::shared_ptr<Font>& font, int pixelSize);

  void SetTexture(unsigned texture);
  // A triangle with positions in pixels and texture coordinates.
  void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void AddQuad(const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color);
  void Flush();

  GlTextureCache& m_textures;
  GlShaderProgram m_program;
  int m_transformUniform = -1;
  unsigned m_vertexArray = 0;
  unsigned m_vertexBuffer = 0;
  std::vector<Vertex> m_vertices;
  std::vector<Graphic*> m_graphics;
  unsigned m_texture = 0;

  std::shared_ptr<Font> m_defaultFont;
  bool m_defaultFontTried = false;
  struct AtlasEntry {
    std::weak_ptr<Font> font;
    std::unique_ptr<GlFontAtlas> atlas;
  };
  std::map<std::pair<const Font*, int>, AtlasEntry> m_atlases;
  std::unordered_map<const Text*, TextQuads> m_textQuads;
  std::uint64_t m_framesDrawn = 0;
};

}  // namespace engine
