#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlShaderProgram.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine {

class GlTextureCache;
class Material;
class RenderTexture;

// Draws the mesh renderers a camera sees with the lit surface program (lit per pixel, or per
// vertex at the cheaper quality levels; see-through surfaces always per vertex): forward
// lighting with the strongest lights that reach each renderer (as many as the quality level
// allows), fog by distance from the camera, opaque queues front to back and transparent ones
// back to front after them. Objects past the quality level's detail distance, or covering
// fewer pixels than it draws, count as seen but are not drawn.
class GlSceneRenderer {
 public:
  // Per frame: what each renderer of the frame is, where, and how big (once per frame, not
  // per camera).
  struct FrameObjects {
    std::vector<std::optional<RenderBounds>> bounds;
    std::vector<glm::mat4> models;
  };
  // Finds the GL texture a render texture's camera draws into (0 when none yet).
  using RenderTextureLookup = std::function<unsigned(const RenderTexture&)>;
  // What the material's shader name asks of the surface program.
  struct ShaderFeatures {
    bool lit = true;
    bool mirror = false;        // shows its picture only while "_RenderingEnabled" is on
    bool consoleLight = false;  // glows with "_PultLight"
    bool figure = false;        // an articulated figure posed by its animation values
  };

  GlSceneRenderer(GlTextureCache& textures, RenderTextureLookup renderTextures);
  GlSceneRenderer(const GlSceneRenderer&) = delete;
  GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

  static FrameObjects Prepare(const RenderFrame& frame);
  // Draws into the bound framebuffer of the given size; marks the renderers the camera sees
  // in frame.visible. `ownTarget` is the texture being drawn into (never sampled meanwhile).
  // `pixelScale` is the target's size over the size the camera's pixel rectangle counts in
  // (below 1 when the quality level draws the view smaller).
  void DrawCamera(const Camera& camera, RenderFrame& frame, const FrameObjects& objects,
                  int targetWidth, int targetHeight, const RenderTexture* ownTarget,
                  float pixelScale = 1.0f);
  // The number of the frame the next cameras draw; meshes unused for `idleFrames` frames
  // before it are freed by Collect.
  void SetFrameNumber(std::uint64_t frame) { m_frame = frame; }
  void Collect(std::uint64_t idleFrames);
  std::size_t MeshCopies() const { return m_meshes.Size(); }

 private:
  struct LightData {
    glm::vec4 position;   // xyz, w range
    glm::vec4 color;      // rgb × intensity, w type
    glm::vec4 direction;  // xyz, w cos(half angle)
    float intensity;
  };
  struct DrawItem {
    std::size_t renderer;
    std::size_t slot;
    const GlMeshCache::SubMesh* subMesh;
    unsigned vertexArray;
    const Material* material;
    int queue;
    float distance;
    ShaderFeatures features;  // figures draw with the figure programs, after the other opaque
  };
  struct KnownShader {
    std::string name;
    ShaderFeatures features;
  };

  // The features of a material's shader, worked out once per material (and again should its
  // shader change).
  ShaderFeatures FeaturesOf(const Material& material);
  void CollectItems(const Camera& camera, RenderFrame& frame, const FrameObjects& objects,
                    float pixelsPerRadian);
  void PrepareLights(const RenderFrame& frame);
  // The strongest lights reaching a box, at most `limit` (up to kMaxLightsPerDraw), as
  // indices into m_lights.
  void PickLights(const RenderBounds& bounds, int limit, std::vector<int>& out) const;
  void UploadLights(const std::vector<int>& picked);
  void DrawItemNow(const DrawItem& item, const RenderFrame& frame, const FrameObjects& objects,
                   const RenderTexture* ownTarget);

  GlTextureCache& m_textures;
  RenderTextureLookup m_renderTextures;
  GlMeshCache m_meshes;
  struct Uniforms {
    int model, normalMatrix, viewProjection, mainTexST, mainTex, flipV, color, power, emission, lit,
        mirror, renderingEnabled, ambient, cameraPosition, lightCount, lightPosition, lightColor,
        lightDirection, fogColor, fogParams, pose, fade;
  };
  static Uniforms FindUniforms(const GlShaderProgram& program);

  struct LitProgram {
    LitProgram(std::string name, const std::string& vertex, const std::string& fragment);
    GlShaderProgram program;
    Uniforms uniforms;
  };
  enum class Lighting { PerPixel = 0, PerVertex = 1 };
  // The program for surfaces or figures lit per pixel or per vertex by `lights` lights (made on
  // first use): a fixed count of lights works out cheaper on a software renderer than a loop
  // over a count read from a uniform, several times so per vertex.
  const LitProgram& ProgramFor(Lighting lighting, bool figure, int lights);

  // By lighting, by figure or not, by the number of lights.
  std::array<
      std::array<std::array<std::unique_ptr<LitProgram>, gl_shaders::kMaxLightsPerDraw + 1>, 2>, 2>
      m_programs;
  std::vector<LightData> m_lights;
  std::vector<int> m_uploadedLights;
  std::vector<int> m_picked;
  std::size_t m_pickedFor = SIZE_MAX;  // the renderer m_picked holds the lights of
  std::vector<DrawItem> m_items;       // kept between cameras and frames: no allocation each
  std::unordered_map<const Material*, KnownShader> m_shaders;
  int m_lightsPerDraw = 8;
  bool m_lightsUploaded = false;
  std::uint64_t m_frame = 0;
  Uniforms m_u{};  // those of the program the camera being drawn uses
};

}  // namespace engine
