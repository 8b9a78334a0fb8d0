/*
 * Represents a view into the world and converts points between its spaces. An enabled camera is
 * listed with the RenderSystem, which is where Main and AllCameras look. World points pass through
 * the view and projection matrices to viewport coordinates, 0 to 1 across the camera's rectangle,
 * and from there to target pixels; the reverse methods undo this from the field of view and
 * aspect. In points of all these spaces z is the distance along the camera's forward axis, so a
 * converted point can be taken back.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

KOVRAIL_REGISTER_TYPE(engine::Camera, "Engine.Camera", void)

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& type) {
  type.Field("FieldOfView", &Camera::m_fieldOfView)
      .Field("NearClipPlane", &Camera::m_nearClip)
      .Field("FarClipPlane", &Camera::m_farClip)
      .Field("Depth", &Camera::m_depth)
      .Field("ClearFlags", &Camera::m_clearFlags)
      .Field("BackgroundColor", &Camera::m_backgroundColor)
      .Field("CullingMask", &Camera::m_cullingMask)
      .Field("TargetTexture", &Camera::m_targetTexture)
      .Field("Rect", &Camera::m_rect);
}

namespace {
// Depths this close to the camera plane would divide by zero.
constexpr float kMinDepth = 1e-6f;
}  // namespace

// Returns the first match in the RenderSystem's list, or null without a world, a render system or
// a tagged camera. One waiting to be destroyed is passed over.
Camera* Camera::Main() {
  if (!World::HasCurrent()) return nullptr;
  RenderSystem* system = World::Current().FindService<RenderSystem>();
  if (!system) return nullptr;
  for (Camera* camera : system->GetCameras())
    if (camera->GetGameObject().CompareTag(kMainCameraTag) && !camera->IsDestroyPending())
      return camera;
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  if (!World::HasCurrent()) return {};
  RenderSystem* system = World::Current().FindService<RenderSystem>();
  return system ? system->GetCameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { GetGameObject().GetWorld().GetService<RenderSystem>().AddCamera(*this); }

// Accepts a world that has no render system, in which case there is no list to leave.
void Camera::OnDisable() {
  if (auto* system = GetGameObject().GetWorld().FindService<RenderSystem>())
    system->RemoveCamera(*this);
}

// At 0 degrees the projection would divide by zero, and towards 180 the tangent of the half angle
// grows without bound; at 179 it is about 115.
void Camera::SetFieldOfView(float degrees) {
  m_fieldOfView = std::clamp(degrees, 0.00001f, 179.0f);
}

// Bit n of the mask stands for layer n: mask 5 shows layers 0 and 2. The range check is needed
// because shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
bool Camera::SeesLayer(int layer) const {
  if (layer < 0 || layer > 31) return false;
  return ((static_cast<std::uint32_t>(m_cullingMask) >> layer) & 1u) != 0;
}

void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
  m_targetTexture = AssetRef<RenderTexture>(std::move(texture), std::string());
}

glm::vec2 Camera::TargetSize() const {
  // At least 1 by 1, as SetPixelRect divides by this size.
  if (const RenderTexture* texture = m_targetTexture.Get())
    return glm::vec2(std::max(texture->GetWidth(), 1), std::max(texture->GetHeight(), 1));
  return glm::vec2(Screen::GetWidth(), Screen::GetHeight());
}

// Clamps the edges, not the size, so a rectangle reaching past the target loses the part outside.
// With x -0.25 and width 0.75 on an 800 pixel target, the edges are 0 and 0.5, giving 0 to 400.
ViewportRect Camera::GetPixelRect() const {
  glm::vec2 size = TargetSize();
  float x0 = std::clamp(m_rect.x, 0.0f, 1.0f), y0 = std::clamp(m_rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(m_rect.x + m_rect.z, 0.0f, 1.0f);
  float y1 = std::clamp(m_rect.y + m_rect.w, 0.0f, 1.0f);
  return ViewportRect{x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

// Stored as fractions of the current target size, so the rectangle scales along when the target is
// resized. Clamping is left to GetPixelRect.
void Camera::SetPixelRect(const ViewportRect& pixels) {
  glm::vec2 size = TargetSize();
  m_rect =
      Vector4(pixels.x / size.x, pixels.y / size.y, pixels.width / size.x, pixels.height / size.y);
}

int Camera::GetPixelWidth() const { return static_cast<int>(std::lround(GetPixelRect().width)); }
int Camera::GetPixelHeight() const { return static_cast<int>(std::lround(GetPixelRect().height)); }

// A positive override wins. An empty rectangle gives 1, which keeps the projection finite.
float Camera::GetAspect() const {
  if (m_aspectOverride > 0.0f) return m_aspectOverride;
  ViewportRect pixels = GetPixelRect();
  return pixels.height > 0.0f && pixels.width > 0.0f ? pixels.width / pixels.height : 1.0f;
}

// Leaves out the transform's scale, so lengths in view space equal lengths in the world.
glm::mat4 Camera::GetCameraToWorldMatrix() const {
  const Transform& transform = GetTransform();
  return glm::translate(glm::mat4(1.0f), transform.GetPosition()) *
         glm::mat4_cast(transform.GetRotation());
}

glm::mat4 Camera::GetWorldToCameraMatrix() const { return glm::inverse(GetCameraToWorldMatrix()); }

// Left-handed, with +z pointing forward and clip depth from -1 to 1. The field of view is the
// vertical one; the aspect widens it.
glm::mat4 Camera::GetProjectionMatrix() const {
  return glm::perspectiveLH_NO(m_fieldOfView * MathUtils::Deg2Rad, GetAspect(), m_nearClip,
                               m_farClip);
}

Frustum Camera::GetFrustum() const {
  return Frustum::FromViewProjection(GetProjectionMatrix() * GetWorldToCameraMatrix());
}

// The returned z is the view depth, not the clip depth, which is what ViewportToWorldPoint needs
// to get back. Behind the camera z is negative and x and y come out mirrored.
Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
  glm::vec4 view = GetWorldToCameraMatrix() * glm::vec4(worldPoint, 1.0f);
  glm::vec4 clip = GetProjectionMatrix() * view;
  float w = clip.w;
  // Keeps the sign, so a point just behind the camera plane stays on its side.
  if (std::abs(w) < kMinDepth) w = std::signbit(w) ? -kMinDepth : kMinDepth;
  return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewportPoint) const {
  ViewportRect pixels = GetPixelRect();
  return Vector3(pixels.x + viewportPoint.x * pixels.width,
                 pixels.y + viewportPoint.y * pixels.height, viewportPoint.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screenPoint) const {
  ViewportRect pixels = GetPixelRect();
  // An empty rectangle divides by 1 instead of 0.
  float width = pixels.width > 0.0f ? pixels.width : 1.0f;
  float height = pixels.height > 0.0f ? pixels.height : 1.0f;
  return Vector3((screenPoint.x - pixels.x) / width, (screenPoint.y - pixels.y) / height,
                 screenPoint.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
  return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

// At depth 1 the half height is the tangent of half the field of view. With 90 degrees and aspect
// 2, the halves are 1 and 2, so viewport (1, 0.5) at depth 10 becomes (20, 0, 10).
Vector3 Camera::ViewportToView(const Vector3& viewportPoint) const {
  float halfHeight = std::tan(m_fieldOfView * MathUtils::Deg2Rad * 0.5f);
  float halfWidth = halfHeight * GetAspect();
  float depth = viewportPoint.z;
  return Vector3((viewportPoint.x * 2.0f - 1.0f) * halfWidth * depth,
                 (viewportPoint.y * 2.0f - 1.0f) * halfHeight * depth, depth);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportPoint) const {
  return Vector3(GetCameraToWorldMatrix() * glm::vec4(ViewportToView(viewportPoint), 1.0f));
}

// The z of screenPoint must hold the wanted depth; with 0 every pixel gives the camera's own
// position.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

// The ray starts on the near plane, and the z of viewportPoint is ignored. The direction is the
// view point at depth 1, turned with w = 0 so that the camera's position is not added to it.
ViewRay Camera::ViewportPointToRay(const Vector3& viewportPoint) const {
  Vector3 nearPoint = ViewportToView(Vector3(viewportPoint.x, viewportPoint.y, m_nearClip));
  Vector3 direction = ViewportToView(Vector3(viewportPoint.x, viewportPoint.y, 1.0f));
  glm::mat4 toWorld = GetCameraToWorldMatrix();
  return ViewRay{Vector3(toWorld * glm::vec4(nearPoint, 1.0f)),
                 MathUtils::NormalizeSafe(Vector3(toWorld * glm::vec4(direction, 0.0f)))};
}

ViewRay Camera::ScreenPointToRay(const Vector3& screenPoint) const {
  return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

}  // namespace engine
