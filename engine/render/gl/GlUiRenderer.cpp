/*
 * Draws canvases, texts and the debug overlay as textured, coloured triangles gathered into
 * batches. Draw covers the root canvases and the overlay in screen pixels, DrawWorldCanvases the
 * ones placed in the scene; both set the GL state, then send graphics through DrawCanvas to
 * DrawImage or DrawText. These append to one shared vertex list, which Flush uploads and draws
 * when the texture or the transform changes and at the end of a pass. So graphics keep their
 * order, and a texture must be chosen before its vertices are added. Laid-out texts and baked font
 * atlases are kept between frames.
 */
#include "engine/render/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <epoxy/gl.h>

#include "engine/assets/Font.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// Frames after which the laid-out quads of a text not drawn meanwhile are let go.
constexpr std::uint64_t kTextIdleFrames = 120;

// Whether a canvas of `pixels` size lies wholly outside one clip plane of `toClip`.
bool OutsideView(const glm::mat4& toClip, glm::vec2 pixels) {
  glm::vec4 corners[4];
  int i = 0;
  for (float x : {0.0f, pixels.x})
    for (float y : {0.0f, pixels.y}) corners[i++] = toClip * glm::vec4(x, y, 0.0f, 1.0f);
  // Compares against w instead of dividing by it, so corners behind the camera are judged
  // correctly too. The test is cautious: a canvas past two different planes at once may still
  // count as visible.
  for (int axis = 0; axis < 3; ++axis) {
    bool allBelow = true, allAbove = true;
    for (const glm::vec4& c : corners) {
      allBelow = allBelow && c[axis] < -c.w;
      allAbove = allAbove && c[axis] > c.w;
    }
    if (allBelow || allAbove) return true;
  }
  return false;
}

// A point of the rectangle in [0, 1]², from the lower-left corner.
using Unit = glm::vec2;

// The triangles that cover the filled part of a radially filled image: a fan around
// `pivot` from `start` degrees through `sweep` degrees (negative: clockwise). Between two
// neighbouring rays the covered edge is one straight piece, so the rays at the rectangle's
// corners make the fan exact.
std::vector<Unit> RadialFan(Unit pivot, float start, float sweep) {
  // Finds where a ray from the pivot leaves the unit square, as the nearest of the edges it heads
  // for. From (0.5, 0.5) at 0 degrees t is 0.5 and the hit is (1, 0.5). Directions nearly parallel
  // to an edge skip it, which avoids dividing by almost zero.
  auto rayHit = [&](float degrees) {
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    glm::vec2 d(std::cos(radians), std::sin(radians));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - pivot.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -pivot.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - pivot.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -pivot.y / d.y);
    return pivot + d * t;
  };
  // Offsets are degrees turned from the start in the direction of the sweep, so they are positive
  // for both directions and can be sorted.
  std::vector<float> offsets = {0.0f, std::abs(sweep)};
  for (Unit corner : {Unit(0, 0), Unit(1, 0), Unit(1, 1), Unit(0, 1)}) {
    glm::vec2 toCorner = corner - pivot;
    // A corner that is the pivot itself has no direction.
    if (glm::dot(toCorner, toCorner) < 1e-8f) continue;
    float angle = std::atan2(toCorner.y, toCorner.x) * 180.0f / std::numbers::pi_v<float>;
    float offset = sweep < 0 ? start - angle : angle - start;
    // The second fmod brings negative offsets into the range from 0 up to 360: -90 becomes 270.
    offset = std::fmod(std::fmod(offset, 360.0f) + 360.0f, 360.0f);
    // Corners at or beyond the ends are left out, since the two end rays already bound the fan.
    if (offset > 0.0f && offset < std::abs(sweep)) offsets.push_back(offset);
  }
  std::sort(offsets.begin(), offsets.end());
  std::vector<Unit> triangles;
  float direction = sweep < 0 ? -1.0f : 1.0f;
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    // Rays that nearly coincide would only give a sliver without area.
    if (offsets[i + 1] - offsets[i] < 1e-4f) continue;
    Unit a = rayHit(start + direction * offsets[i]);
    Unit b = rayHit(start + direction * offsets[i + 1]);
    triangles.insert(triangles.end(), {pivot, a, b});
  }
  return triangles;
}

// The filled part of an image as triangles in [0, 1]².
std::vector<Unit> FillTriangles(const Image& image) {
  float amount = image.GetFillAmount();
  if (amount <= 0.0f) return {};
  int origin = image.GetFillOrigin();
  auto box = [](Unit low, Unit high) {
    // Two triangles sharing the diagonal from low to high.
    return std::vector<Unit>{low, {low.x, high.y}, high, low, high, {high.x, low.y}};
  };
  // Clockwise sweeps turn toward smaller angles.
  float turn = image.GetFillClockwise() ? -1.0f : 1.0f;
  switch (image.GetFillMethod()) {
    case Image::FillMethod::Horizontal:
      // Origin 1 fills from the right: an amount of 0.25 covers x from 0.75 to 1. Other origins
      // fill from the left.
      return origin == 1 ? box({1.0f - amount, 0.0f}, {1.0f, 1.0f}) : box({0, 0}, {amount, 1.0f});
    case Image::FillMethod::Vertical:
      return origin == 1 ? box({0.0f, 1.0f - amount}, {1.0f, 1.0f}) : box({0, 0}, {1.0f, amount});
    case Image::FillMethod::Radial90: {
      // Corners bottom-left, top-left, top-right, bottom-right; the fan spans the quarter
      // between the corner's two edges.
      static constexpr Unit kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kInward[] = {45.0f, -45.0f, -135.0f, 135.0f};
      // Wraps out-of-range origins, negative ones included, onto the four table entries: -1
      // becomes 3.
      int i = ((origin % 4) + 4) % 4;
      // Backing off half the quarter from the inward diagonal puts the start on an edge. Origin 0
      // clockwise starts at 45 + 45 = 90 degrees, and an amount of 0.5 sweeps -45, ending on the
      // diagonal.
      return RadialFan(kCorners[i], kInward[i] - turn * 45.0f, turn * 90.0f * amount);
    }
    case Image::FillMethod::Radial180: {
      // Edge middles bottom, left, top, right; the fan spans the half facing inward.
      static constexpr Unit kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kInward[] = {90.0f, 0.0f, -90.0f, 180.0f};
      int i = ((origin % 4) + 4) % 4;
      // As above with a half turn: origin 0 clockwise starts at 90 + 90 = 180 degrees and passes
      // over the top toward 0.
      return RadialFan(kEdges[i], kInward[i] - turn * 90.0f, turn * 180.0f * amount);
    }
    case Image::FillMethod::Radial360: {
      // From the centre, starting toward the bottom, right, top or left edge.
      static constexpr float kStart[] = {-90.0f, 0.0f, 90.0f, 180.0f};
      int i = ((origin % 4) + 4) % 4;
      // A full amount sweeps 360 degrees; the four corners lie between the end rays, so the fan
      // has five triangles.
      return RadialFan({0.5f, 0.5f}, kStart[i], turn * 360.0f * amount);
    }
  }
  return {};
}

}  // namespace

GlUiRenderer::GlUiRenderer(GlTextureCache& textures)
    : m_textures(textures), m_program("ui", gl_shaders::kUiVertex, gl_shaders::kUiFragment) {
  m_transformUniform = m_program.Uniform("uTransform");
  glGenVertexArrays(1, &m_vertexArray);
  glBindVertexArray(m_vertexArray);
  glGenBuffers(1, &m_vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  // The attribute locations match the layout of the interface vertex shader. The vertex array
  // remembers this buffer for each attribute, so the buffer must be bound before the pointers are
  // set.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
  m_atlases.clear();
  glDeleteBuffers(1, &m_vertexBuffer);
  glDeleteVertexArrays(1, &m_vertexArray);
}

// Loads the fallback font on first need. The attempt is remembered even when it fails, so a
// missing file is logged once and later calls return the empty pointer without touching the disk.
const std::shared_ptr<Font>& GlUiRenderer::DefaultFont() {
  if (m_defaultFontTried) return m_defaultFont;
  m_defaultFontTried = true;
  std::ifstream in(kDefaultFontPath, std::ios::binary);
  if (!in) {
    Log::Error(
        Format("{0}: default font missing; texts without a font stay blank", kDefaultFontPath));
    return m_defaultFont;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReadContext context(kDefaultFontPath);
  m_defaultFont = Font::Decode(bytes, context);
  return m_defaultFont;
}

// Returns the glyph atlas of a font at a pixel size, baking it on first use; null without a font.
// Entries are keyed by the font's address and checked against their weak pointer, because a new
// font can get the address of a freed one. The map keeps ownership, so callers must not free the
// result.
const GlFontAtlas* GlUiRenderer::Atlas(const std::shared_ptr<Font>& font, int pixelSize) {
  if (!font) return nullptr;
  // The size is clamped before the key is made, so a request for 300 shares the atlas of 256.
  pixelSize = std::clamp(pixelSize, 1, 256);
  auto key = std::make_pair(font.get(), pixelSize);
  auto it = m_atlases.find(key);
  if (it != m_atlases.end() && it->second.font.lock() == font) return it->second.atlas.get();
  if (it != m_atlases.end()) m_atlases.erase(it);  // a new font where a freed one lived
  AtlasEntry entry{font, GlFontAtlas::Bake(*font, pixelSize)};
  // Taken before the entry is moved into the map; the move hands over ownership but leaves the
  // atlas where it is.
  const GlFontAtlas* atlas = entry.atlas.get();
  m_atlases.emplace(key, std::move(entry));
  return atlas;
}

// Draws the root canvases in their order and the debug overlay above them, for a target of the
// given size in pixels. Expects width and height above zero, as the transform divides by them.
// Blending is turned off again at the end, while depth test and culling stay off.
void GlUiRenderer::Draw(World& world, int width, int height) {
  if (!m_program.IsValid()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends by source alpha, but alpha itself adds up as coverage: 0.5 drawn over 0.5 leaves
  // 0.75, where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  m_program.Use();
  // Pixels from the lower-left corner to clip space.
  SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, -1.0f, 0.0f)) *
               glm::scale(glm::mat4(1.0f), glm::vec3(2.0f / static_cast<float>(width),
                                                     2.0f / static_cast<float>(height), 1.0f)));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_vertexArray);
  // The array buffer binding is not part of the vertex array, and Flush uploads to whatever buffer
  // is bound.
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  // Zero means no texture chosen yet; Flush would draw such a batch with the white one.
  m_texture = 0;

  // The count advances before drawing, so texts drawn below are stamped with this frame. The sweep
  // runs on each 120th call.
  if (++m_framesDrawn % kTextIdleFrames == 0) ForgetIdleTexts();
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(world)) DrawCanvas(*canvas);
  if (auto* overlay = world.FindService<DebugOverlay>()) DrawOverlay(*overlay);
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Draws the canvases that stand in the scene, as seen by the camera. Each has its own transform,
// so none shares a batch with another. Leaves depth test on and culling off, but restores depth
// writes and turns blending off.
void GlUiRenderer::DrawWorldCanvases(World& world, const Camera& camera) {
  if (!m_program.IsValid()) return;
  std::vector<Canvas*> canvases = Canvas::WorldCanvases(world);
  if (canvases.empty()) return;
  const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetWorldToCameraMatrix();
  // The scene's depth hides canvases behind it, but they write none themselves: their graphics lie
  // in one plane and are layered by drawing order alone.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  m_program.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  m_texture = 0;
  for (Canvas* canvas : canvases) {
    const glm::vec2 pixels = canvas->GetScreenSize();
    if (pixels.x <= 0.0f || pixels.y <= 0.0f) continue;
    // With a scale factor of 2, a canvas 200 pixels wide is 100 units wide, and its pixels 0 and
    // 200 land at -50 and 50 in the object's plane.
    const float unitsPerPixel = 1.0f / canvas->GetScaleFactor();
    // Canvas pixels from the lower-left corner to the object's plane, centred on it.
    const glm::mat4 pixelsToLocal =
        glm::translate(glm::mat4(1.0f), glm::vec3(-pixels * unitsPerPixel * 0.5f, 0.0f)) *
        glm::scale(glm::mat4(1.0f), glm::vec3(unitsPerPixel, unitsPerPixel, 1.0f));
    const Transform& frame = canvas->GetTransform();
    // Scale applies first, then rotation, then position.
    const glm::mat4 localToWorld = glm::translate(glm::mat4(1.0f), frame.GetPosition()) *
                                   glm::mat4_cast(frame.GetRotation()) *
                                   glm::scale(glm::mat4(1.0f), frame.GetLossyScale());
    const glm::mat4 toClip = viewProjection * localToWorld * pixelsToLocal;
    if (OutsideView(toClip, pixels)) continue;
    SetTransform(toClip);
    DrawCanvas(*canvas);
  }
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Clearing the depth buffer obeys this mask, so leaving it off would keep old depths in the next
  // frame.
  glDepthMask(GL_TRUE);
}

// Sends a canvas's graphics to their drawing method in the order collected, so later ones cover
// earlier ones. A graphic that is neither an image nor a text draws nothing. The list is a member
// so that its memory is reused between canvases.
void GlUiRenderer::DrawCanvas(const Canvas& canvas) {
  m_graphics.clear();
  canvas.CollectGraphics(m_graphics);
  for (Graphic* graphic : m_graphics) {
    if (auto* image = dynamic_cast<Image*>(graphic))
      DrawImage(*image);
    else if (auto* text = dynamic_cast<Text*>(graphic))
      DrawText(*text);
  }
}

// Vertices already gathered belong to the old transform, so they are drawn before the uniform
// changes. The interface program must be in use.
void GlUiRenderer::SetTransform(const glm::mat4& transform) {
  Flush();
  glUniformMatrix4fv(m_transformUniform, 1, GL_FALSE, glm::value_ptr(transform));
}

// Starts a new batch when the texture differs. Nothing is bound here: Flush binds the texture when
// it draws, so uploads made in between do not disturb the batch.
void GlUiRenderer::SetTexture(unsigned texture) {
  if (texture == m_texture) return;
  Flush();
  m_texture = texture;
}

void GlUiRenderer::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  m_vertices.insert(m_vertices.end(), {a, b, c});
}

// Pairs uvMin with the lower-left corner and uvMax with the upper-right one, so a picture stored
// top row first needs its larger v in uvMin.
void GlUiRenderer::AddQuad(const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) {
  glm::vec2 low = rect.min, high = rect.Max();
  Vertex a{low, uvMin, color}, b{{low.x, high.y}, {uvMin.x, uvMax.y}, color};
  Vertex c{high, uvMax, color}, d{{high.x, low.y}, {uvMax.x, uvMin.y}, color};
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

// Draws the gathered vertices with the current texture and empties the list, which keeps its
// memory for the next batch. Relies on the pass having bound the program, the vertex array and the
// buffer.
void GlUiRenderer::Flush() {
  if (m_vertices.empty()) return;
  glBindTexture(GL_TEXTURE_2D, m_texture ? m_texture : m_textures.White());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
               m_vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
  m_vertices.clear();
}

// Draws an image as one quad, or as the triangles of its filled part. Fully transparent images and
// rectangles without area are skipped before their texture is requested.
void GlUiRenderer::DrawImage(const Image& image) {
  const RectTransform* rectTransform = image.GetRectTransform();
  if (!rectTransform) return;
  Color color = image.GetDrawColor();
  if (color.w <= 0.0f) return;
  Rect rect = rectTransform->GetScreenRect();
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;

  const std::shared_ptr<Texture>& sprite = image.GetSprite().Shared();
  // Without a usable sprite the part stays zero and the size 1, so each vertex gets uv (0, 0), and
  // the white texture shows the plain draw colour.
  glm::vec4 part(0.0f);  // x, y, width, height in pixels from the top-left
  glm::vec2 textureSize(1.0f);
  if (sprite && sprite->Width() > 0 && sprite->Height() > 0) {
    textureSize = glm::vec2(sprite->Width(), sprite->Height());
    part = image.GetSpriteRect();
    // A sprite rectangle without area stands for the whole texture; this also keeps the aspect
    // division below from dividing by zero.
    if (part.z <= 0.0f || part.w <= 0.0f) part = glm::vec4(0.0f, 0.0f, textureSize);
    if (image.GetPreserveAspect()) {
      // A 200 x 100 part has aspect 2; in a 100 x 100 rectangle it is fitted to 100 x 50 and moved
      // up by 25 to stay centred.
      float aspect = part.z / part.w;
      glm::vec2 fitted = rect.size;
      if (rect.size.x / rect.size.y > aspect)
        fitted.x = rect.size.y * aspect;
      else
        fitted.y = rect.size.x / aspect;
      rect.min += (rect.size - fitted) * 0.5f;
      rect.size = fitted;
    }
  }
  SetTexture(m_textures.Get(sprite));
  // Textures keep their top row first, so v runs downward from the part's top edge.
  auto vertexAt = [&](Unit n) {
    // For the upper 50 rows of a texture 100 high, the rectangle's top gets v = 0 and its bottom v
    // = 0.5.
    glm::vec2 uv((part.x + n.x * part.z) / textureSize.x,
                 (part.y + (1.0f - n.y) * part.w) / textureSize.y);
    return Vertex{rect.min + n * rect.size, uv, color};
  };
  // Types other than Filled all take this path and stretch the part over the rectangle.
  if (image.GetType() != Image::Type::Filled) {
    std::vector<Unit> box = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (std::size_t i = 0; i < box.size(); i += 3)
      AddTriangle(vertexAt(box[i]), vertexAt(box[i + 1]), vertexAt(box[i + 2]));
    return;
  }
  std::vector<Unit> triangles = FillTriangles(image);
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    AddTriangle(vertexAt(triangles[i]), vertexAt(triangles[i + 1]), vertexAt(triangles[i + 2]));
}

// Draws a text from its kept quads, laying them out again only when something they depend on has
// changed. The tint is applied to the copied vertices and is not part of the kept layout, so
// fading a text costs no new layout.
void GlUiRenderer::DrawText(const Text& text) {
  const RectTransform* rectTransform = text.GetRectTransform();
  if (!rectTransform || text.GetText().empty()) return;
  const Canvas* canvas = text.GetCanvas();
  float pixelsPerUnit = canvas ? canvas->GetScaleFactor() : 1.0f;
  // The runs carry the authored colour; the renderer colour and the groups fade on top.
  Color tint = text.GetRendererColor();
  tint.w *= CanvasGroup::Effective(text.GetGameObject()).alpha;
  if (tint.w <= 0.0f) return;
  std::shared_ptr<Font> font = text.GetFont().Shared();
  if (!font) font = DefaultFont();
  if (!font) return;

  const Rect rect = rectTransform->GetScreenRect();
  // A new entry has no font yet, which SameLayout reads as expired, so the first draw lays the
  // text out. The address is just a key: another text at the same address is told apart by its
  // contents.
  TextQuads& quads = m_textQuads[&text];
  quads.lastDrawn = m_framesDrawn;
  if (!SameLayout(quads, text, font, rect, pixelsPerUnit))
    LayOutQuads(text, font, rect, pixelsPerUnit, quads);
  const bool tinted = tint != Color(1.0f);
  for (std::size_t batch = 0; batch < quads.textures.size(); ++batch) {
    SetTexture(quads.textures[batch].second);
    // Each batch holds the index of its first vertex and runs to the start of the next one, the
    // last to the end of the list.
    const std::size_t first = quads.textures[batch].first;
    const std::size_t end =
        batch + 1 < quads.textures.size() ? quads.textures[batch + 1].first : quads.vertices.size();
    const auto from = quads.vertices.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = quads.vertices.begin() + static_cast<std::ptrdiff_t>(end);
    // Read after SetTexture, which may have emptied the list. An index also survives the list
    // growing, which an iterator might not.
    const std::size_t start = m_vertices.size();
    m_vertices.insert(m_vertices.end(), from, to);
    if (tinted)
      for (std::size_t i = start; i < m_vertices.size(); ++i) m_vertices[i].color *= tint;
  }
}

// Compares the inputs a layout was made from with the current ones. A property that newly affects
// the quads must be both stored in LayOutQuads and compared here, or texts keep showing their old
// look. The rectangle counts too, since the vertices hold final positions.
bool GlUiRenderer::SameLayout(const TextQuads& quads, const Text& text,
                              const std::shared_ptr<Font>& font, const Rect& rect,
                              float pixelsPerUnit) {
  // A font freed since (its atlases with it) reads as expired even if a new one took its place.
  return quads.text == text.GetText() && quads.rect == rect &&
         quads.pixelsPerUnit == pixelsPerUnit && quads.fontSize == text.GetFontSize() &&
         quads.fontStyle == text.GetFontStyle() && quads.alignment == text.GetAlignment() &&
         quads.richText == text.GetSupportRichText() &&
         quads.lineSpacing == text.GetLineSpacing() && quads.color == text.GetColor() &&
         !quads.font.owner_before(font) && !font.owner_before(quads.font) && !quads.font.expired();
}

// Turns a text into positioned glyph quads and records the inputs they came from. The inputs are
// stored first, so a text that yields no quads also counts as laid out and is not tried again each
// frame.
void GlUiRenderer::LayOutQuads(const Text& text, const std::shared_ptr<Font>& font,
                               const Rect& rect, float pixelsPerUnit, TextQuads& out) {
  out.text = text.GetText();
  out.font = font;
  out.fontSize = text.GetFontSize();
  out.fontStyle = text.GetFontStyle();
  out.alignment = text.GetAlignment();
  out.richText = text.GetSupportRichText();
  out.lineSpacing = text.GetLineSpacing();
  out.color = text.GetColor();
  out.rect = rect;
  out.pixelsPerUnit = pixelsPerUnit;
  out.vertices.clear();
  out.textures.clear();

  // The placed runs point into this list, so it must outlive them and not change its size.
  std::vector<TextRun> runs = text.GetRuns();
  std::vector<const GlFontAtlas*> atlases;
  std::vector<TextLayout::Run> placed;
  // Both lists grow together, so a glyph's run number fits either one even when a run without an
  // atlas is skipped. Sizes become whole pixels: 14 at a scale of 1.5 bakes at 21.
  for (const TextRun& run : runs)
    if (const GlFontAtlas* atlas =
            Atlas(font, static_cast<int>(std::lround(run.style.size * pixelsPerUnit)))) {
      atlases.push_back(atlas);
      placed.emplace_back(atlas, &run);
    }
  if (placed.empty()) return;
  std::vector<TextLayout::Line> lines = TextLayout::LayOut(placed, rect.size.x);

  float spacing = text.GetLineSpacing();
  float total = TextLayout::Height(lines, spacing);
  int anchor = static_cast<int>(text.GetAlignment());
  // Alignments count row by row, three to a row: 5 gives row 1 and column 2, middle right.
  int row = anchor / 3, column = anchor % 3;
  // y grows upward, so lines start at the top and step down. For a rectangle from 0 to 100 and a
  // text 40 high, the middle row starts at 50 + 20 = 70.
  float top = row == 0   ? rect.Max().y
              : row == 1 ? rect.Center().y + total * 0.5f
                         : rect.min.y + total;
  for (const TextLayout::Line& line : lines) {
    float left = column == 0   ? rect.min.x
                 : column == 1 ? rect.min.x + (rect.size.x - line.width) * 0.5f
                               : rect.Max().x - line.width;
    // Whole pixels keep the glyphs aligned with the pixels they were baked for; fractions would
    // blur them.
    float baseline = std::round(top - line.ascent);
    left = std::round(left);
    for (const TextLayout::Glyph& g : line.glyphs) {
      if (g.space) continue;
      const GlFontAtlas* atlas = atlases[g.run];
      const TextStyle& style = placed[g.run].second->style;
      const Color color = style.color;
      const GlFontAtlas::Glyph& q = atlas->Find(g.codePoint);
      // Glyphs from the same atlas continue the current batch; a change of atlas texture opens a
      // new one at the next vertex.
      if (out.textures.empty() || out.textures.back().second != atlas->Texture())
        out.textures.emplace_back(out.vertices.size(), atlas->Texture());
      float x = left + std::round(g.x);
      // Glyph offsets run downward from the baseline, so a y0 of -10 puts the top edge 10 pixels
      // above it.
      float yTop = baseline - q.y0, yBottom = baseline - q.y1;
      float slant = style.italic ? 0.2f : 0.0f;
      int passes = style.bold ? 2 : 1;
      // Bold draws the glyph a second time, shifted right by 1 pixel at size 16 and by 2 at size
      // 32.
      float boldShift = std::max(1.0f, std::round(atlas->PixelSize() / 16.0f));
      for (int pass = 0; pass < passes; ++pass) {
        float dx = pass * boldShift;
        auto at = [&](float gx, float gy, float s, float t) {
          // Italic leans around the baseline: a point 10 pixels above it moves 2 to the right, one
          // below it moves left.
          return Vertex{{x + gx + dx + slant * (gy - baseline), gy}, {s, t}, color};
        };
        Vertex a = at(q.x0, yBottom, q.s0, q.t1), b = at(q.x0, yTop, q.s0, q.t0);
        Vertex c = at(q.x1, yTop, q.s1, q.t0), d = at(q.x1, yBottom, q.s1, q.t1);
        out.vertices.insert(out.vertices.end(), {a, b, c, a, c, d});
      }
    }
    top -= line.height * spacing;
  }
}

// Drops kept quads by age alone, without touching the text behind the key, which may be gone.
// Stamps are copied from the frame count and cannot exceed it, so the unsigned difference does not
// wrap.
void GlUiRenderer::ForgetIdleTexts() {
  std::erase_if(m_textQuads, [this](const auto& entry) {
    return m_framesDrawn - entry.second.lastDrawn > kTextIdleFrames;
  });
}

// Draws text in the default font with one colour, its first line hanging down from topLeft. It is
// laid out anew on each call and not kept. Without a default font nothing is drawn.
void GlUiRenderer::DrawPlainText(std::string_view text, glm::vec2 topLeft, const Color& color,
                                 int size) {
  const GlFontAtlas* atlas = Atlas(DefaultFont(), size);
  if (!atlas) return;
  TextRun run{std::string(text), TextStyle{}};
  std::vector<TextLayout::Run> runs{{atlas, &run}};
  float top = topLeft.y;
  for (const TextLayout::Line& line : TextLayout::LayOut(runs, 0.0f)) {
    float baseline = std::round(top - line.ascent);
    for (const TextLayout::Glyph& g : line.glyphs) {
      if (g.space) continue;
      const GlFontAtlas::Glyph& q = atlas->Find(g.codePoint);
      SetTexture(atlas->Texture());
      float x = std::round(topLeft.x + g.x);
      // The lower edge takes t1 and the upper t0, as atlas rows run downward.
      AddQuad(Rect::MinMax({x + q.x0, baseline - q.y1}, {x + q.x1, baseline - q.y0}), {q.s0, q.t1},
              {q.s1, q.t0}, color);
    }
    top -= line.height;
  }
}

// Adds the overlay's items in their order, so later ones cover earlier ones. Rectangles use the
// white texture to show their plain colour.
void GlUiRenderer::DrawOverlay(const DebugOverlay& overlay) {
  for (const DebugOverlay::Item& item : overlay.GetItems()) {
    if (item.kind == DebugOverlay::Item::Kind::Rect) {
      SetTexture(m_textures.White());
      AddQuad(item.rect, {0, 0}, {1, 1}, item.color);
    } else {
      // For a text item the rectangle's min is the top-left corner, not the lower-left one as for
      // a rectangle.
      DrawPlainText(item.text, item.rect.min, item.color, item.size);
    }
  }
}

}  // namespace engine
