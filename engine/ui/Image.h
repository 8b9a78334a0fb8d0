#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

// A picture (a texture, or a part of one) or a plain coloured rectangle. A filled image
// shows only `fillAmount` of itself, cut along its fill method from its fill origin
// (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial fills: 0 bottom, 1 right,
// 2 top, 3 left). With an alpha hit threshold above 0, only pixels at least that opaque
// catch pointers (images without a texture count as opaque).
class Image : public Graphic {
  KOVRAIL_TYPE(Image)
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };

  Image() = default;

  const AssetRef<Texture>& GetSprite() const { return m_sprite; }
  void SetSprite(AssetRef<Texture> sprite) { m_sprite = std::move(sprite); }
  void SetSprite(std::shared_ptr<Texture> texture);
  // The part of the texture shown, in pixels from its top-left corner (x, y, width,
  // height); a zero size shows all of it.
  glm::vec4 GetSpriteRect() const { return m_spriteRect; }
  void SetSpriteRect(glm::vec4 rect) { m_spriteRect = rect; }

  Type GetType() const { return m_type; }
  void SetType(Type type) { m_type = type; }
  FillMethod GetFillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method) { m_fillMethod = method; }
  float GetFillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount);  // clamped to [0, 1]
  int GetFillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(int origin) { m_fillOrigin = origin; }
  bool GetFillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
  bool GetPreserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }
  float GetAlphaHitTestMinimumThreshold() const { return m_alphaHitThreshold; }
  void SetAlphaHitTestMinimumThreshold(float threshold) { m_alphaHitThreshold = threshold; }

  // The sprite's alpha at a point of the image given as fractions of its rectangle (0, 0
  // lower-left); 1 without a texture.
  float SpriteAlphaAt(glm::vec2 normalizedPoint) const;
  bool Raycast(glm::vec2 screenPoint) const override;

 private:
  AssetRef<Texture> m_sprite;
  glm::vec4 m_spriteRect{0.0f};
  Type m_type = Type::Simple;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  float m_fillAmount = 1.0f;
  int m_fillOrigin = 0;
  bool m_fillClockwise = true;
  bool m_preserveAspect = false;
  float m_alphaHitThreshold = 0.0f;
};

}  // namespace engine
