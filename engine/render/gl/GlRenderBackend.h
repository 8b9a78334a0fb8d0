#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class GlRenderTarget;
class GlSceneRenderer;
class GlTextureCache;
class GlUiRenderer;
class RenderTexture;
class World;

// The desktop backend: draws a world's cameras (render-texture cameras first), its canvases
// and the development overlay with OpenGL 3.3 core, into a frame target of the screen's size
// (multisampled as the quality settings say), then copies the frame to the window; on a
// software renderer a single-sampled frame is drawn straight into the window instead. When the
// quality level scales the 3D view down, the screen cameras draw into a smaller scene target
// that is scaled up into the frame before the interface is drawn over it at full size. Made
// and used with the window's GL context current; destroy it before the context.
class GlRenderBackend : public RenderBackend {
 public:
  explicit GlRenderBackend(World& world);
  ~GlRenderBackend() override;

  std::string_view Name() const override { return "opengl"; }
  void Render(RenderFrame& frame) override;

  // Where the frame goes after drawing: the default framebuffer of this size (the window's
  // drawable). 0 keeps it off-screen (tests, benchmarks).
  void SetPresentSize(int width, int height);

  // The last frame's pixels, RGBA, bottom row first; empty before the first frame.
  std::vector<std::uint8_t> ReadFramePixels(int* width = nullptr, int* height = nullptr) const;
  // What a camera last drew into the texture (same layout); empty when none did.
  std::vector<std::uint8_t> ReadRenderTexturePixels(const RenderTexture& texture) const;
  // Writes the last frame to a PNG file; false (with the reason logged) when that fails.
  bool SaveScreenshot(const std::filesystem::path& file) const;
  // Writes what a camera last drew into `texture` (at the size it drew, which the quality
  // level may scale) to a PNG file; false (logged) when nothing was drawn or writing fails.
  bool SaveRenderTexture(const RenderTexture& texture, const std::filesystem::path& file) const;
  // Waits for the GPU to finish the frame (benchmarks measure the whole cost).
  void Finish() const;
  // The size the screen cameras drew at in the last frame (the frame's size at full scale).
  int SceneWidth() const;
  int SceneHeight() const;
  // Whether texture camera `index` of `count` redraws in frame `frame`: each redraws every
  // `interval` frames, in turns, and no more than one a frame, so a station's mirrors added to
  // the cab's never cost more than one picture a frame.
  static bool TextureCameraTurn(std::size_t index, std::size_t count, std::uint64_t frame,
                                int interval);
  // GL_RENDERER of the current context, e.g. "llvmpipe (LLVM 15.0.7, 256 bits)".
  static std::string DriverRenderer();
  // While off, frames only decide what the cameras see (as headless runs do) and draw nothing:
  // scripted runs skip the frames nobody looks at. The last drawn frame stays readable.
  void SetDrawing(bool drawing) { m_drawing = drawing; }
  bool IsDrawing() const { return m_drawing; }

 private:
  bool m_instancingWasInUse = false;  // restored when the backend goes
  struct TextureTarget;
  GlRenderTarget& TargetFor(const RenderTexture& texture);
  unsigned DrawnTexture(const RenderTexture& texture) const;
  void CollectUnused();
  void Present() const;
  // Sizes the frame and, while the 3D view is scaled, the scene target; decides whether the
  // frame goes straight into the window.
  void PrepareTargets(int width, int height, int samples);
  static bool WindowCanTakeFrame();
  void BindFrame() const;
  // The single-sampled framebuffer the frame is drawn or scaled into.
  unsigned FrameFramebuffer() const;
  // Resolves and shows a frame drawn into the frame target.
  void FinishFrameTarget();
  // The framebuffer that holds the finished frame (read back for screenshots).
  unsigned ShownFramebuffer() const;
  void ScaleSceneIntoFrame() const;
  void CullOnly(RenderFrame& frame, const std::vector<std::optional<RenderBounds>>& bounds) const;

  World& m_world;
  std::unique_ptr<GlTextureCache> m_textures;
  std::unique_ptr<GlSceneRenderer> m_scene;
  std::unique_ptr<GlUiRenderer> m_ui;
  std::unique_ptr<GlRenderTarget> m_frameTarget;
  std::unique_ptr<GlRenderTarget> m_sceneTarget;  // only while the 3D view is scaled
  std::unordered_map<const RenderTexture*, std::unique_ptr<TextureTarget>> m_textureTargets;
  unsigned m_emptyVertexArray = 0;
  int m_presentWidth = 0;
  int m_presentHeight = 0;
  int m_frameWidth = 1;
  int m_frameHeight = 1;
  bool m_windowTakesFrame = false;   // the renderer and the window allow drawing into it
  bool m_frameInWindow = false;      // this frame is drawn there
  bool m_windowTakesResolve = true;  // until the driver refuses a multisampled blit into it
  bool m_resolvedInWindow = false;   // this multisampled frame was resolved there
  std::uint64_t m_framesDrawn = 0;
  std::uint64_t m_lastDrawnFrame = 0;  // the world's number of the frame drawn last
  bool m_hasFrame = false;
  bool m_drawing = true;
};

}  // namespace engine
