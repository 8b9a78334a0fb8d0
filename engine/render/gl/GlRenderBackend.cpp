#include "engine/render/gl/GlRenderBackend.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererProfile.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderTarget.h"
#include "engine/render/gl/GlSceneRenderer.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/GlUiRenderer.h"

namespace engine {

namespace {
// Frames between sweeps for the GPU copies of textures, meshes and targets that are gone.
constexpr std::uint64_t kCollectEvery = 120;
// Drawn frames after which a mesh no camera drew gives up its GPU copy: scenery the train has
// left behind (a line streams past), made again should it come back into view.
constexpr std::uint64_t kMeshIdleFrames = 600;
}  // namespace

// lastDrawn holds the m_framesDrawn value of the latest drawing; CollectUnused() finds abandoned
// pictures by it.
struct GlRenderBackend::TextureTarget {
  GlRenderTarget target;
  std::uint64_t lastDrawn = 0;
};

GlRenderBackend::GlRenderBackend(World& world)
    : m_world(world),
      m_textures(std::make_unique<GlTextureCache>()),
      m_frameTarget(std::make_unique<GlRenderTarget>()) {
  m_scene = std::make_unique<GlSceneRenderer>(
      *m_textures, [this](const RenderTexture& texture) { return DrawnTexture(texture); });
  m_ui = std::make_unique<GlUiRenderer>(*m_textures);
  // The scene renderer poses figures from their instanced-animation players.
  m_instancingWasInUse = GpuAnimationPlayer::IsInstancingInUse();
  GpuAnimationPlayer::SetInstancingInUse(true);
  // A core context draws nothing without a bound vertex array, even for a plain clear blit.
  glGenVertexArrays(1, &m_emptyVertexArray);
  m_windowTakesFrame = WindowCanTakeFrame();
}

bool GlRenderBackend::WindowCanTakeFrame() {
  // A software renderer pays for copying the frame into the window like for drawing a full
  // screen of pixels, so there the frame is drawn straight into the window when it is single
  // sampled. Its window keeps what was drawn after showing it, which the screenshots read;
  // a graphics card copies for next to nothing and keeps the frame in a target of its own.
  if (!RendererProfile::IsSoftware(DriverRenderer())) return false;
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  return glGetError() == GL_NO_ERROR && depthBits >= 16;
}

GlRenderBackend::~GlRenderBackend() {
  GpuAnimationPlayer::SetInstancingInUse(m_instancingWasInUse);
  m_textureTargets.clear();
  m_frameTarget.reset();
  m_ui.reset();
  m_scene.reset();
  m_textures.reset();
  glDeleteVertexArrays(1, &m_emptyVertexArray);
}

void GlRenderBackend::SetPresentSize(int width, int height) {
  m_presentWidth = std::max(width, 0);
  m_presentHeight = std::max(height, 0);
}

GlRenderTarget& GlRenderBackend::TargetFor(const RenderTexture& texture) {
  auto& slot = m_textureTargets[&texture];
  if (!slot) slot = std::make_unique<TextureTarget>();
  const float scale = QualitySettings::GetDetail().textureCameraScale;
  slot->target.Ensure(static_cast<int>(std::lround(texture.GetWidth() * scale)),
                      static_cast<int>(std::lround(texture.GetHeight() * scale)),
                      texture.GetAntiAliasing());
  slot->lastDrawn = m_framesDrawn;
  return slot->target;
}

bool GlRenderBackend::TextureCameraTurn(std::size_t index, std::size_t count, std::uint64_t frame,
                                        int interval) {
  const std::uint64_t cycle =
      std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(interval, 1)), count);
  return (index + frame) % cycle == 0;
}

// 0 means no camera has drawn into the texture yet; Render() then draws it out of turn, and the
// scene renderer shows white in its place.
unsigned GlRenderBackend::DrawnTexture(const RenderTexture& texture) const {
  auto it = m_textureTargets.find(&texture);
  return it == m_textureTargets.end() ? 0 : it->second->target.ColorTexture();
}

void GlRenderBackend::CullOnly(RenderFrame& frame,
                               const std::vector<std::optional<RenderBounds>>& bounds) const {
  for (Camera* camera : frame.cameras) {
    // An empty camera sees nothing, which agrees with the early return in
    // GlSceneRenderer::DrawCamera().
    if (camera->GetPixelWidth() <= 0 || camera->GetPixelHeight() <= 0) continue;
    Frustum frustum = camera->GetFrustum();
    for (std::size_t i = 0; i < frame.renderers.size(); ++i)
      if (bounds[i] && IsInView(*camera, frustum, *frame.renderers[i], *bounds[i]))
        frame.visible[i] = 1;
  }
}

void GlRenderBackend::Render(RenderFrame& frame) {
  if (!m_drawing) {
    // Game logic still hears what became visible (mirrors switch on and off by it).
    std::vector<std::optional<RenderBounds>> bounds(frame.renderers.size());
    for (std::size_t i = 0; i < frame.renderers.size(); ++i)
      if (IsDrawable(*frame.renderers[i])) bounds[i] = frame.renderers[i]->GetBounds();
    CullOnly(frame, bounds);
    return;
  }
  ++m_framesDrawn;
  m_scene->SetFrameNumber(m_framesDrawn);
  glBindVertexArray(m_emptyVertexArray);
  const QualityDetail& quality = QualitySettings::GetDetail();
  PrepareTargets(Screen::GetWidth(), Screen::GetHeight(), QualitySettings::GetAntiAliasing());
  const float sceneScale = static_cast<float>(SceneWidth()) / static_cast<float>(m_frameWidth);
  GlSceneRenderer::FrameObjects objects = GlSceneRenderer::Prepare(frame);

  // Texture cameras (cab mirrors, the desk screen, platform mirrors) take turns
  // (TextureCameraTurn), so a picture is a few frames old at a fraction of the cost, which
  // matters on software renderers. After frames that drew nothing, and for a picture never
  // drawn, every one is drawn at once.
  const bool refreshAll = frame.frameNumber != m_lastDrawnFrame + 1;
  m_lastDrawnFrame = frame.frameNumber;
  const auto textureCameras = static_cast<std::size_t>(
      std::count_if(frame.cameras.begin(), frame.cameras.end(),
                    [](const Camera* camera) { return camera->GetTargetTexture() != nullptr; }));
  std::size_t textureCamera = 0;
  bool frameCleared = false;
  for (Camera* camera : frame.cameras) {
    const RenderTexture* texture = camera->GetTargetTexture();
    if (texture) {
      const bool turn = TextureCameraTurn(textureCamera++, textureCameras, frame.frameNumber,
                                          quality.textureCameraInterval);
      if (!turn && !refreshAll && DrawnTexture(*texture) != 0) continue;
      GlRenderTarget& target = TargetFor(*texture);
      target.BindForDrawing();
      m_scene->DrawCamera(*camera, frame, objects, target.Width(), target.Height(), texture,
                          static_cast<float>(target.Width()) / std::max(texture->GetWidth(), 1));
      target.Resolve();
      continue;
    }
    if (m_sceneTarget)
      m_sceneTarget->BindForDrawing();
    else
      BindFrame();
    if (!frameCleared) {  // what no camera covers shows black, not the last frame
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      frameCleared = true;
    }
    m_scene->DrawCamera(*camera, frame, objects, SceneWidth(), SceneHeight(), nullptr, sceneScale);
    m_ui->DrawWorldCanvases(m_world, *camera);
  }
  if (m_sceneTarget && frameCleared) {  // a screen camera drew: the scene covers the frame
    m_sceneTarget->Resolve();
    ScaleSceneIntoFrame();
  }
  BindFrame();
  if (!frameCleared) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  m_ui->Draw(m_world, m_frameWidth, m_frameHeight);
  if (!m_frameInWindow) FinishFrameTarget();
  m_hasFrame = true;
  if (m_framesDrawn % kCollectEvery == 0) CollectUnused();
}

void GlRenderBackend::PrepareTargets(int width, int height, int samples) {
  m_frameWidth = std::max(width, 1);
  m_frameHeight = std::max(height, 1);
  const float scale = QualitySettings::GetDetail().renderScale;
  const int sceneWidth = std::max(static_cast<int>(std::lround(m_frameWidth * scale)), 1);
  const int sceneHeight = std::max(static_cast<int>(std::lround(m_frameHeight * scale)), 1);
  const bool scaled = sceneWidth < m_frameWidth || sceneHeight < m_frameHeight;
  // The scaled picture is copied into the frame's plain buffer, which a multisampled target
  // would draw past; the interface's straight edges lose little without it.
  const int frameSamples = scaled ? 0 : samples;
  m_frameInWindow = m_windowTakesFrame && frameSamples <= 1 && m_presentWidth == m_frameWidth &&
                    m_presentHeight == m_frameHeight;
  if (!m_frameInWindow) m_frameTarget->Ensure(m_frameWidth, m_frameHeight, frameSamples);
  if (!scaled) {
    m_sceneTarget.reset();
    return;
  }
  if (!m_sceneTarget) m_sceneTarget = std::make_unique<GlRenderTarget>();
  m_sceneTarget->Ensure(sceneWidth, sceneHeight, samples);
}

void GlRenderBackend::FinishFrameTarget() {
  // A multisampled frame resolves straight into the window where that is allowed: one full
  // screen of pixels less to copy on a software renderer.
  m_resolvedInWindow = m_windowTakesResolve && m_windowTakesFrame &&
                       m_presentWidth == m_frameWidth && m_presentHeight == m_frameHeight &&
                       m_frameTarget->Samples() > 1;
  if (m_resolvedInWindow && !m_frameTarget->ResolveInto(0)) {
    Log::Warning("The window does not take a multisampled frame; it is copied there instead");
    m_windowTakesResolve = false;
    m_resolvedInWindow = false;
  }
  if (m_resolvedInWindow) return;
  m_frameTarget->Resolve();
  Present();
}

void GlRenderBackend::BindFrame() const {
  if (m_frameInWindow)
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  else
    m_frameTarget->BindForDrawing();
}

unsigned GlRenderBackend::FrameFramebuffer() const {
  return m_frameInWindow ? 0u : m_frameTarget->ResolvedFramebuffer();
}

unsigned GlRenderBackend::ShownFramebuffer() const {
  return m_frameInWindow || m_resolvedInWindow ? 0u : m_frameTarget->ResolvedFramebuffer();
}

void GlRenderBackend::ScaleSceneIntoFrame() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneTarget->ResolvedFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FrameFramebuffer());
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, m_sceneTarget->Width(), m_sceneTarget->Height(), 0, 0, m_frameWidth,
                    m_frameHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

int GlRenderBackend::SceneWidth() const {
  return m_sceneTarget ? m_sceneTarget->Width() : m_frameWidth;
}

int GlRenderBackend::SceneHeight() const {
  return m_sceneTarget ? m_sceneTarget->Height() : m_frameHeight;
}

std::string GlRenderBackend::DriverRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

void GlRenderBackend::Present() const {
  if (m_presentWidth <= 0 || m_presentHeight <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameTarget->ResolvedFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Equal sizes copy pixel for pixel; otherwise the picture is stretched to the window with
  // smoothing.
  bool sameSize =
      m_presentWidth == m_frameTarget->Width() && m_presentHeight == m_frameTarget->Height();
  glBlitFramebuffer(0, 0, m_frameTarget->Width(), m_frameTarget->Height(), 0, 0, m_presentWidth,
                    m_presentHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::CollectUnused() {
  m_textures->Collect();
  m_scene->Collect(kMeshIdleFrames);
  // A texture no camera drew into for a while is likely freed; its address may come back.
  for (auto it = m_textureTargets.begin(); it != m_textureTargets.end();) {
    if (m_framesDrawn - it->second->lastDrawn > kCollectEvery)
      it = m_textureTargets.erase(it);
    else
      ++it;
  }
}

namespace {

std::vector<std::uint8_t> ReadFramebuffer(unsigned framebuffer, int width, int height) {
  // Widened before multiplying so that the product is not computed in int; 1920 by 1080 takes
  // 8,294,400 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return pixels;
}

}  // namespace

std::vector<std::uint8_t> GlRenderBackend::ReadFramePixels(int* width, int* height) const {
  if (width) *width = m_hasFrame ? m_frameWidth : 0;
  if (height) *height = m_hasFrame ? m_frameHeight : 0;
  if (!m_hasFrame) return {};
  return ReadFramebuffer(ShownFramebuffer(), m_frameWidth, m_frameHeight);
}

std::vector<std::uint8_t> GlRenderBackend::ReadRenderTexturePixels(
    const RenderTexture& texture) const {
  auto it = m_textureTargets.find(&texture);
  if (it == m_textureTargets.end()) return {};
  const GlRenderTarget& target = it->second->target;
  return ReadFramebuffer(target.ResolvedFramebuffer(), target.Width(), target.Height());
}

namespace {

// Writes pixels read from GL (RGBA, bottom row first) to a PNG, opaque, as the screen shows
// them; `what` names the picture in the messages.
bool WritePng(const std::vector<std::uint8_t>& pixels, int width, int height,
              const std::filesystem::path& file, const char* what) {
  if (pixels.empty()) {
    Log::Error(Format("{0} {1}: nothing drawn yet", what, file.string()));
    return false;
  }
  // PNG rows run from the top; the frame's from the bottom. The window shows it opaque.
  std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int row = 0; row < height; ++row)
    std::memcpy(&flipped[row * stride], &pixels[(height - 1 - row) * stride], stride);
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(),
                      static_cast<int>(stride))) {
    Log::Error(Format("{0} {1}: the file cannot be written", what, file.string()));
    return false;
  }
  return true;
}

}  // namespace

bool GlRenderBackend::SaveScreenshot(const std::filesystem::path& file) const {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels = ReadFramePixels(&width, &height);
  return WritePng(pixels, width, height, file, "Screenshot");
}

bool GlRenderBackend::SaveRenderTexture(const RenderTexture& texture,
                                        const std::filesystem::path& file) const {
  auto it = m_textureTargets.find(&texture);
  const GlRenderTarget* target = it == m_textureTargets.end() ? nullptr : &it->second->target;
  std::vector<std::uint8_t> pixels;
  if (target)
    pixels = ReadFramebuffer(target->ResolvedFramebuffer(), target->Width(), target->Height());
  return WritePng(pixels, target ? target->Width() : 0, target ? target->Height() : 0, file,
                  "Camera picture");
}

void GlRenderBackend::Finish() const { glFinish(); }

}  // namespace engine
