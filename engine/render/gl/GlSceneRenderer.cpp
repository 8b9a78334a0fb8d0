#include "engine/render/gl/GlSceneRenderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <epoxy/gl.h>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFog.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlFigureShader.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlTextureCache.h"

namespace engine {

namespace {

constexpr int kMaxLights = gl_shaders::kMaxLightsPerDraw;
// Queues above this blend over what is drawn and sort back to front.
constexpr int kTransparentQueueStart = 2500;
// Materials whose shader features are remembered before the list starts afresh.
constexpr std::size_t kKnownShadersKept = 4096;

// Applies scale first, then rotation, then translation.
glm::mat4 LocalMatrix(const Transform& t) {
  return glm::scale(
      glm::translate(glm::mat4(1.0f), t.GetLocalPosition()) * glm::mat4_cast(t.GetLocalRotation()),
      t.GetLocalScale());
}

// Multiplies each parent in from the left up to the root. The whole matrix is kept because a
// rotated child under an unevenly scaled parent is sheared, which a position, rotation and scale
// cannot express.
glm::mat4 WorldMatrix(const Transform& transform) {
  glm::mat4 matrix = LocalMatrix(transform);
  for (const Transform* parent = transform.GetParent(); parent; parent = parent->GetParent())
    matrix = LocalMatrix(*parent) * matrix;
  return matrix;
}

bool Contains(std::string_view haystack, std::string_view needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  return it != haystack.end();
}

bool IsTransparent(int queue) { return queue > kTransparentQueueStart; }

// The tables a slot's shader reads from, strongest first: the slot's override, the
// renderer's override, the material, the global values.
class ValueLayers {
 public:
  ValueLayers(const Renderer& renderer, std::size_t slot, const Material& material) {
    if (const MaterialPropertyBlock* own = renderer.FindPropertyBlock(slot))
      m_layers[m_count++] = own;
    if (renderer.HasPropertyBlock()) m_layers[m_count++] = &renderer.PropertyBlock();
    m_layers[m_count++] = &material;
    m_layers[m_count++] = &Shader::Globals();
  }

  // Each name is searched on its own: a slot override that sets only a colour leaves "_Power" to
  // the next layer that has it.
  float Float(std::string_view name, float fallback) const {
    for (std::size_t i = 0; i < m_count; ++i)
      if (const float* value = m_layers[i]->FindFloat(name)) return *value;
    return fallback;
  }
  Vector4 Vector(std::string_view name, const Vector4& fallback) const {
    for (std::size_t i = 0; i < m_count; ++i)
      if (const Vector4* value = m_layers[i]->FindVector(name)) return *value;
    return fallback;
  }
  // The first slot that holds a picture.
  const MaterialTexture* TextureWithPicture(std::string_view name) const {
    // A layer whose texture entry is empty is passed over, so it does not hide the material's
    // picture.
    for (std::size_t i = 0; i < m_count; ++i)
      if (const MaterialTexture* slot = m_layers[i]->FindTexture(name); slot && slot->texture)
        return slot;
    return nullptr;
  }
  // The first slot at all: an override may move the picture without replacing it.
  const MaterialTexture* TexturePlacement(std::string_view name) const {
    for (std::size_t i = 0; i < m_count; ++i)
      if (const MaterialTexture* slot = m_layers[i]->FindTexture(name)) return slot;
    return nullptr;
  }

 private:
  std::array<const MaterialPropertyTable*, 4> m_layers{};
  std::size_t m_count = 0;
};

// Within this many metres of the camera nothing is thinned out: the small pieces right in
// front of the viewer (a desk's needles and lamps, a few centimetres each) are what it reads.
constexpr float kAlwaysDrawnWithin = 3.0f;

// The mesh a renderer `distance` away draws: its own; beyond its far distance its plainer
// stand-in, or, without one, nothing at the levels that thin out far detail.
const std::shared_ptr<Mesh>* MeshAt(const MeshFilter& filter, float distance,
                                    float detailDistance) {
  if (filter.GetFarDistance() <= 0.0f || distance <= filter.GetFarDistance())
    return &filter.GetMesh();
  if (filter.GetFarMesh()) return &filter.GetFarMesh();
  return detailDistance > 0.0f ? nullptr : &filter.GetMesh();
}

// Whether a renderer is further than `detailDistance` times its size (0 draws everything), or
// covers fewer than `smallestPixels` pixels of the picture; `pixelsPerRadian` is the
// picture's height in pixels over the camera's field of view.
bool TooFarForDetail(const RenderBounds& bounds, float distance, const QualityDetail& quality,
                     float pixelsPerRadian) {
  if (distance < kAlwaysDrawnWithin) return false;
  const glm::vec3 size = bounds.GetSize();
  if (quality.detailDistance > 0.0f &&
      distance > quality.detailDistance * std::max({size.x, size.y, size.z}))
    return true;
  // The bounding sphere's diameter over the distance is the angle it spans, near enough.
  return quality.smallestDrawnPixels > 0.0f &&
         glm::length(size) * pixelsPerRadian < quality.smallestDrawnPixels * distance;
}

// What the material's shader name asks of the surface program.
GlSceneRenderer::ShaderFeatures FeaturesOfShader(std::string_view shader) {
  GlSceneRenderer::ShaderFeatures features;
  features.mirror = Contains(shader, "mirror");
  features.lit = !features.mirror && !Contains(shader, "unlit");
  features.consoleLight = Contains(shader, "pult") || Contains(shader, "console");
  features.figure = Contains(shader, "figure");
  return features;
}

// An enabled fog component on the camera replaces the world's fog as a whole; the two are not
// mixed.
FogSettings FogFor(const Camera& camera) {
  if (auto* own = camera.GetComponent<CameraFog>(); own && own->IsEnabled()) return own->GetFog();
  return camera.GetGameObject().GetWorld().GetService<RenderSettings>().GetFog();
}

}  // namespace

namespace {

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined.append(part.data(), part.size());
  return joined;
}

// The figure programs pose their vertices (GlFigureShader.h); the others skip it.
const char* FigureSwitch(bool figure) { return figure ? "#define FIGURE\n" : ""; }

std::string PixelLitVertex(bool figure) {
  return Join({gl_shaders::kLitVertexHead, FigureSwitch(figure), gl_shaders::kFigurePose,
               gl_shaders::kLitVertex});
}
// Lighting that works out exactly `lights` light slots (the unused ones hold black lights of no
// range, which add nothing).
std::string LightSlots(int lights) {
  return "#define LIGHT_SLOTS " + std::to_string(lights) + "\n";
}

std::string PixelLitFragment(bool figure, int lights) {
  return Join({gl_shaders::kLitFragmentHead, LightSlots(lights), FigureSwitch(figure),
               gl_shaders::kLighting, gl_shaders::kLitFragmentBody});
}
std::string VertexLitVertex(bool figure, int lights) {
  return Join({gl_shaders::kLitFragmentHead, LightSlots(lights), gl_shaders::kLighting,
               FigureSwitch(figure), gl_shaders::kFigurePose, gl_shaders::kVertexLitVertexBody});
}
std::string VertexLitFragment(bool figure) {
  return Join({gl_shaders::kLitFragmentHead, FigureSwitch(figure), "#define PER_VERTEX_LIGHTING\n",
               gl_shaders::kLitFragmentBody});
}

}  // namespace

GlSceneRenderer::GlSceneRenderer(GlTextureCache& textures, RenderTextureLookup renderTextures)
    : m_textures(textures), m_renderTextures(std::move(renderTextures)) {
  // The full look's programs are ready before the first frame.
  ProgramFor(Lighting::PerPixel, false, kMaxLights);
  ProgramFor(Lighting::PerPixel, true, kMaxLights);
}

GlSceneRenderer::LitProgram::LitProgram(std::string name, const std::string& vertex,
                                        const std::string& fragment)
    : program(std::move(name), vertex, fragment), uniforms(FindUniforms(program)) {}

const GlSceneRenderer::LitProgram& GlSceneRenderer::ProgramFor(Lighting lighting, bool figure,
                                                               int lights) {
  lights = std::clamp(lights, 1, kMaxLights);
  std::unique_ptr<LitProgram>& slot = m_programs[static_cast<std::size_t>(lighting)][figure ? 1 : 0]
                                                [static_cast<std::size_t>(lights)];
  if (!slot) {
    const bool perPixel = lighting == Lighting::PerPixel;
    const std::string name = std::string(perPixel ? "lit" : "vertex lit") +
                             (figure ? " figure, " : ", ") + std::to_string(lights) + " lights";
    slot = perPixel ? std::make_unique<LitProgram>(name, PixelLitVertex(figure),
                                                   PixelLitFragment(figure, lights))
                    : std::make_unique<LitProgram>(name, VertexLitVertex(figure, lights),
                                                   VertexLitFragment(figure));
  }
  return *slot;
}

GlSceneRenderer::Uniforms GlSceneRenderer::FindUniforms(const GlShaderProgram& p) {
  return {p.Uniform("uModel"),         p.Uniform("uNormalMatrix"),   p.Uniform("uViewProjection"),
          p.Uniform("uMainTexST"),     p.Uniform("_MainTex"),        p.Uniform("uFlipV"),
          p.Uniform("_Color"),         p.Uniform("_Power"),          p.Uniform("uEmission"),
          p.Uniform("uLit"),           p.Uniform("uMirror"),         p.Uniform("_RenderingEnabled"),
          p.Uniform("uAmbient"),       p.Uniform("uCameraPosition"), p.Uniform("uLightCount"),
          p.Uniform("uLightPosition"), p.Uniform("uLightColor"),     p.Uniform("uLightDirection"),
          p.Uniform("uFogColor"),      p.Uniform("uFogParams"),      p.Uniform("uPose"),
          p.Uniform("uFade")};
}

// Both lists run parallel to frame.renderers. A renderer that is not drawable or has no bounds
// keeps an empty entry, which makes every camera pass it over.
GlSceneRenderer::FrameObjects GlSceneRenderer::Prepare(const RenderFrame& frame) {
  FrameObjects objects;
  objects.bounds.resize(frame.renderers.size());
  objects.models.resize(frame.renderers.size(), glm::mat4(1.0f));
  for (std::size_t i = 0; i < frame.renderers.size(); ++i) {
    const Renderer& renderer = *frame.renderers[i];
    if (!RenderBackend::IsDrawable(renderer)) continue;
    objects.bounds[i] = renderer.GetBounds();
    if (objects.bounds[i]) objects.models[i] = WorldMatrix(renderer.GetTransform());
  }
  return objects;
}

void GlSceneRenderer::Collect(std::uint64_t idleFrames) {
  m_meshes.Collect(m_frame, idleFrames);
  // Materials come and go with the scenery; the shader names of the gone ones are cheap to
  // forget and find again.
  if (m_shaders.size() > kKnownShadersKept) m_shaders.clear();
}

void GlSceneRenderer::PrepareLights(const RenderFrame& frame) {
  m_lights.clear();
  for (const Light* light : frame.lights) {
    if (!light->IsActiveAndEnabled() || light->GetIntensity() <= 0.0f) continue;
    const Transform& transform = light->GetTransform();
    float cosHalf = std::cos(glm::radians(light->GetSpotAngle() * 0.5f));
    Color color = light->GetColor() * light->GetIntensity();
    // Packed as the shader reads it: position with range, colour times intensity with the light
    // type, direction with the cosine of half the spot angle. A 60 degree spot stores cos 30,
    // about 0.866.
    m_lights.push_back({glm::vec4(transform.GetPosition(), light->GetRange()),
                        glm::vec4(glm::vec3(color), static_cast<float>(light->GetType())),
                        glm::vec4(transform.Forward(), cosHalf), light->GetIntensity()});
  }
}

void GlSceneRenderer::PickLights(const RenderBounds& bounds, int limit,
                                 std::vector<int>& out) const {
  out.clear();
  limit = std::clamp(limit, 1, kMaxLights);
  std::array<std::pair<float, int>, kMaxLights> best{};
  int count = 0;
  for (std::size_t i = 0; i < m_lights.size(); ++i) {
    const LightData& light = m_lights[i];
    float score;
    if (static_cast<LightType>(std::lround(light.color.w)) == LightType::Directional) {
      score = light.intensity * 1e6f;  // reaches everything: always among the strongest
    } else {
      float range = light.position.w;
      if (range <= 0.0f) continue;
      glm::vec3 centre(light.position);
      glm::vec3 closest = glm::clamp(centre, bounds.GetMin(), bounds.GetMax());
      float distance = glm::length(closest - centre);
      if (distance >= range) continue;
      score = light.intensity * (1.0f - distance / range);
    }
    if (count < limit) {
      best[count++] = {score, static_cast<int>(i)};
    } else {
      auto weakest = std::min_element(best.begin(), best.begin() + limit);
      if (score > weakest->first) *weakest = {score, static_cast<int>(i)};
    }
  }
  for (int k = 0; k < count; ++k) out.push_back(best[k].second);
  std::sort(out.begin(), out.end());
}

void GlSceneRenderer::UploadLights(const std::vector<int>& picked) {
  if (m_lightsUploaded && picked == m_uploadedLights) return;
  std::array<glm::vec4, kMaxLights> position{}, color{}, direction{};
  for (std::size_t k = 0; k < picked.size(); ++k) {
    const LightData& light = m_lights[static_cast<std::size_t>(picked[k])];
    position[k] = light.position;
    color[k] = light.color;
    direction[k] = light.direction;
  }
  glUniform4fv(m_u.lightPosition, kMaxLights, glm::value_ptr(position[0]));
  glUniform4fv(m_u.lightColor, kMaxLights, glm::value_ptr(color[0]));
  glUniform4fv(m_u.lightDirection, kMaxLights, glm::value_ptr(direction[0]));
  m_uploadedLights = picked;
  m_lightsUploaded = true;
}

GlSceneRenderer::ShaderFeatures GlSceneRenderer::FeaturesOf(const Material& material) {
  KnownShader& known = m_shaders[&material];
  // A freed material's address may come back for another one: the name decides.
  if (known.name != material.GetShader() || known.name.empty()) {
    known.name = material.GetShader();
    known.features = FeaturesOfShader(known.name);
  }
  return known.features;
}

void GlSceneRenderer::CollectItems(const Camera& camera, RenderFrame& frame,
                                   const FrameObjects& objects, float pixelsPerRadian) {
  const glm::vec3 cameraPosition = camera.GetTransform().GetPosition();
  const Frustum frustum = camera.GetFrustum();
  const QualityDetail& quality = QualitySettings::GetDetail();
  m_items.clear();
  for (std::size_t i = 0; i < frame.renderers.size(); ++i) {
    const Renderer& renderer = *frame.renderers[i];
    if (!objects.bounds[i] ||
        !RenderBackend::IsInView(camera, frustum, renderer, *objects.bounds[i]))
      continue;
    frame.visible[i] = 1;
    auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&renderer);
    const MeshFilter* filter = meshRenderer ? meshRenderer->GetMeshFilter() : nullptr;
    if (!filter) continue;
    float distance = glm::length(objects.bounds[i]->center - cameraPosition);
    if (TooFarForDetail(*objects.bounds[i], distance, quality, pixelsPerRadian)) continue;
    const std::shared_ptr<Mesh>* mesh = MeshAt(*filter, distance, quality.detailDistance);
    const GlMeshCache::GpuMesh* gpu = mesh ? m_meshes.Get(*mesh, m_frame) : nullptr;
    if (!gpu) continue;
    for (std::size_t slot = 0; slot < gpu->subMeshes.size(); ++slot) {
      const Material* material = renderer.GetMaterialInSlot(slot);
      if (!material || gpu->subMeshes[slot].indexCount == 0) continue;
      m_items.push_back({i, slot, &gpu->subMeshes[slot], gpu->vertexArray, material,
                         material->GetRenderQueue(), distance, FeaturesOf(*material)});
    }
  }
}

void GlSceneRenderer::DrawCamera(const Camera& camera, RenderFrame& frame,
                                 const FrameObjects& objects, int targetWidth, int targetHeight,
                                 const RenderTexture* ownTarget, float pixelScale) {
  ViewportRect pixels = camera.GetPixelRect();
  pixels = {pixels.x * pixelScale, pixels.y * pixelScale, pixels.width * pixelScale,
            pixels.height * pixelScale};
  int x = static_cast<int>(std::lround(pixels.x)), y = static_cast<int>(std::lround(pixels.y));
  int width = std::min(static_cast<int>(std::lround(pixels.width)), targetWidth - x);
  int height = std::min(static_cast<int>(std::lround(pixels.height)), targetHeight - y);
  if (width <= 0 || height <= 0) return;  // an empty rectangle shows nothing
  glViewport(x, y, width, height);
  glScissor(x, y, width, height);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (camera.GetClearFlags()) {
    case CameraClearFlags::Skybox:  // no sky is drawn: the background colour stands for it
    case CameraClearFlags::SolidColor: {
      const Color& background = camera.GetBackgroundColor();
      glClearColor(background.x, background.y, background.z, background.w);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  glm::vec3 cameraPosition = camera.GetTransform().GetPosition();
  const QualityDetail& quality = QualitySettings::GetDetail();
  m_lightsPerDraw = quality.lightsPerDraw;
  const float halfAngle = glm::radians(camera.GetFieldOfView() * 0.5f);
  CollectItems(camera, frame, objects, static_cast<float>(height) * 0.5f / std::tan(halfAngle));
  std::vector<DrawItem>& items = m_items;
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (IsTransparent(a.queue)) return a.distance > b.distance;
    // Figures together, so that the figure program is switched to once.
    if (a.features.figure != b.features.figure) return b.features.figure;
    // Front to back: the depth test then spares a software rasterizer most hidden pixels,
    // which costs less than the state changes saved by grouping by material.
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.renderer != b.renderer) return a.renderer < b.renderer;
    return a.slot < b.slot;
  });

  const Lighting lighting = quality.perPixelLighting ? Lighting::PerPixel : Lighting::PerVertex;
  const LitProgram& surfaces = ProgramFor(lighting, false, m_lightsPerDraw);
  const LitProgram& figures = ProgramFor(lighting, true, m_lightsPerDraw);
  // See-through surfaces (windows, glass) take their light per vertex at every level: it
  // shows little through their low alpha, and a cab's windscreen covers most of the picture
  // on top of what lies behind it.
  const LitProgram& seeThrough = ProgramFor(Lighting::PerVertex, false, m_lightsPerDraw);
  const auto programOf = [&](const DrawItem& item) -> const LitProgram& {
    if (item.features.figure) return figures;
    return IsTransparent(item.queue) ? seeThrough : surfaces;
  };
  // Makes a program current with this camera's values.
  const auto use = [&](const LitProgram& chosen) {
    chosen.program.Use();
    m_u = chosen.uniforms;
    glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetWorldToCameraMatrix();
    glUniformMatrix4fv(m_u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(m_u.cameraPosition, 1, glm::value_ptr(cameraPosition));
    const RenderSettings& settings = camera.GetGameObject().GetWorld().GetService<RenderSettings>();
    glm::vec3 ambient(settings.GetAmbientLight());
    glUniform3fv(m_u.ambient, 1, glm::value_ptr(ambient));
    FogSettings fog = FogFor(camera);
    glUniform4fv(m_u.fogColor, 1, glm::value_ptr(fog.color));
    glUniform4f(m_u.fogParams, static_cast<float>(fog.mode), fog.density, fog.startDistance,
                fog.endDistance);
    glUniform1i(m_u.mainTex, 0);
    m_lightsUploaded = false;
    m_pickedFor = SIZE_MAX;
  };
  if (!items.empty()) {
    const LitProgram* current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    PrepareLights(frame);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool blending = false;
    glDisable(GL_BLEND);
    for (const DrawItem& item : items) {
      const LitProgram& wanted = programOf(item);
      if (!wanted.program.IsValid()) continue;  // logged when it failed to build
      bool transparent = IsTransparent(item.queue);
      if (transparent != blending) {
        blending = transparent;
        if (blending) {
          glEnable(GL_BLEND);
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
          glDisable(GL_BLEND);
        }
        glDepthMask(blending ? GL_FALSE : GL_TRUE);
      }
      if (&wanted != current) {
        current = &wanted;
        use(wanted);
      }
      DrawItemNow(item, frame, objects, ownTarget);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlSceneRenderer::DrawItemNow(const DrawItem& item, const RenderFrame& frame,
                                  const FrameObjects& objects, const RenderTexture* ownTarget) {
  const Renderer& renderer = *frame.renderers[item.renderer];
  const glm::mat4& model = objects.models[item.renderer];
  ValueLayers values(renderer, item.slot, *item.material);
  const ShaderFeatures& features = item.features;

  glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  glUniformMatrix4fv(m_u.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(m_u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  // A mirrored transform turns the triangles' winding around.
  glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);

  const MaterialTexture* picture = values.TextureWithPicture(Material::kMainTexture);
  const MaterialTexture* placement = values.TexturePlacement(Material::kMainTexture);
  unsigned texture = m_textures.White();
  bool flipV = true;
  if (picture) {
    if (const auto* target = dynamic_cast<const RenderTexture*>(picture->texture.Get())) {
      flipV = false;  // drawn by a camera: bottom row first
      unsigned drawn = target == ownTarget ? 0 : m_renderTextures(*target);
      texture = drawn ? drawn : m_textures.White();
    } else {
      texture = m_textures.Get(picture->texture.Shared());
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  glm::vec2 scale = placement ? placement->scale : glm::vec2(1.0f);
  glm::vec2 offset = placement ? placement->offset : glm::vec2(0.0f);
  glUniform4f(m_u.mainTexST, scale.x, scale.y, offset.x, offset.y);
  glUniform1i(m_u.flipV, flipV ? 1 : 0);

  Vector4 color = values.Vector(Material::kMainColor, Vector4(1.0f));
  glUniform4fv(m_u.color, 1, glm::value_ptr(color));
  // Materials that never mention a zone brightness are fully lit.
  glUniform1f(m_u.power, values.Float("_Power", 1.0f));
  float emission = values.Float("_LightFactor", 0.0f);
  // "_PultLightStrength": how much of the desk light a surface takes (dials and labels glow
  // softly, a console face fully).
  if (features.consoleLight)
    emission += values.Float("_PultLight", 0.0f) * values.Float("_PultLightStrength", 1.0f);
  glUniform1f(m_u.emission, emission);
  glUniform1i(m_u.lit, features.lit ? 1 : 0);
  glUniform1i(m_u.mirror, features.mirror ? 1 : 0);
  glUniform1f(m_u.renderingEnabled, values.Float("_RenderingEnabled", 1.0f));
  glUniform2f(m_u.pose, values.Float(GpuAnimationPlayer::kPoseValue, -1.0f),
              values.Float(GpuAnimationPlayer::kPhaseValue, 0.0f));
  glUniform1f(m_u.fade, values.Float("_Fade", 1.0f));

  // The slots of one renderer take the same lights; they mostly follow each other.
  if (!features.lit) {
    m_picked.clear();
    m_pickedFor = SIZE_MAX;
  } else if (m_pickedFor != item.renderer) {
    PickLights(*objects.bounds[item.renderer], m_lightsPerDraw, m_picked);
    m_pickedFor = item.renderer;
  }
  UploadLights(m_picked);

  glBindVertexArray(item.vertexArray);
  glDrawRangeElements(GL_TRIANGLES, item.subMesh->lowestVertex, item.subMesh->highestVertex,
                      static_cast<GLsizei>(item.subMesh->indexCount), GL_UNSIGNED_INT,
                      reinterpret_cast<void*>(item.subMesh->firstIndex * sizeof(std::uint32_t)));
}

}  // namespace engine
