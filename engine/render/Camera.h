#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A perspective view of the world, drawn to the screen or into a RenderTexture.
//
// View space follows the world convention: the camera looks along its +Z with +Y up and +X
// right (left-handed); the projection keeps that handedness and maps depth to [-1, 1].
// Screen points are in pixels with (0, 0) at the bottom left of the target (the screen, or
// the target texture); viewport points are fractions of the camera's own rectangle. In both
// the z of a point is its depth along the view, negative behind the camera; points behind
// it project mirrored through the centre, as in the common engines.
class Camera : public Behaviour {
  KOVRAIL_TYPE(Camera)
  static constexpr const char* kMainCameraTag = "MainCamera";
  // Every layer.
  static constexpr std::int32_t kEverything = -1;

  Camera() = default;

  // The first enabled camera tagged "MainCamera" in the current world; null if none.
  static Camera* Main();
  // The enabled cameras of the current world, in the order they were enabled.
  static std::vector<Camera*> AllCameras();

  // Vertical field of view in degrees, kept within (0, 180).
  float GetFieldOfView() const { return m_fieldOfView; }
  void SetFieldOfView(float degrees);
  float GetNearClipPlane() const { return m_nearClip; }
  void SetNearClipPlane(float distance) { m_nearClip = distance; }
  float GetFarClipPlane() const { return m_farClip; }
  void SetFarClipPlane(float distance) { m_farClip = distance; }
  // Cameras draw in increasing depth; cameras with a target texture draw first.
  float GetDepth() const { return m_depth; }
  void SetDepth(float depth) { m_depth = depth; }
  CameraClearFlags GetClearFlags() const { return m_clearFlags; }
  void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
  const Color& GetBackgroundColor() const { return m_backgroundColor; }
  void SetBackgroundColor(const Color& color) { m_backgroundColor = color; }
  // Bit i set: objects on layer i are drawn (and can become visible through this camera).
  std::int32_t GetCullingMask() const { return m_cullingMask; }
  void SetCullingMask(std::int32_t mask) { m_cullingMask = mask; }
  bool SeesLayer(int layer) const;

  RenderTexture* GetTargetTexture() const { return m_targetTexture.Get(); }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture);

  // The camera's part of its target as fractions (0..1, clamped), origin bottom left.
  ViewportRect GetRect() const { return {m_rect.x, m_rect.y, m_rect.z, m_rect.w}; }
  void SetRect(const ViewportRect& rect) {
    m_rect = Vector4(rect.x, rect.y, rect.width, rect.height);
  }
  // The same in pixels of the target.
  ViewportRect GetPixelRect() const;
  void SetPixelRect(const ViewportRect& pixels);
  int GetPixelWidth() const;
  int GetPixelHeight() const;
  // Width over height of the pixel rectangle, unless set explicitly.
  float GetAspect() const;
  void SetAspect(float aspect) { m_aspectOverride = aspect; }
  void ResetAspect() { m_aspectOverride = 0.0f; }

  Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
  Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
  // z is the depth along the view at which to place the point.
  Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
  Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;
  // From the near plane through the point (z ignored).
  ViewRay ScreenPointToRay(const Vector3& screenPoint) const;
  ViewRay ViewportPointToRay(const Vector3& viewportPoint) const;

  glm::mat4 GetWorldToCameraMatrix() const;
  glm::mat4 GetCameraToWorldMatrix() const;
  glm::mat4 GetProjectionMatrix() const;
  Frustum GetFrustum() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The size of what the camera draws into: its texture, else the screen.
  glm::vec2 TargetSize() const;
  // Point in view space for a viewport point at depth z.
  Vector3 ViewportToView(const Vector3& viewportPoint) const;

  float m_fieldOfView = 60.0f;
  float m_nearClip = 0.3f;
  float m_farClip = 1000.0f;
  float m_depth = 0.0f;
  CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
  Color m_backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  std::int32_t m_cullingMask = kEverything;
  AssetRef<RenderTexture> m_targetTexture;
  Vector4 m_rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions of the target
  float m_aspectOverride = 0.0f;
};

}  // namespace engine
