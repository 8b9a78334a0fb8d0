/*
 * Holds what an image shows and decides whether a screen point hits it. Raycast tests the
 * rectangle first, then turns the point into fractions of that rectangle and compares the sprite's
 * alpha there with the threshold.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

KOVRAIL_REGISTER_TYPE(engine::Image, "Engine.Image", engine::Graphic)

namespace engine {

void Image::Reflect(TypeBuilder<Image>& type) {
  type.Field("sprite", &Image::m_sprite)
      .Field("spriteRect", &Image::m_spriteRect)
      .Field("type", &Image::m_type)
      .Field("fillMethod", &Image::m_fillMethod)
      .Field("fillAmount", &Image::m_fillAmount)
      .Field("fillOrigin", &Image::m_fillOrigin)
      .Field("fillClockwise", &Image::m_fillClockwise)
      .Field("preserveAspect", &Image::m_preserveAspect)
      .Field("alphaHitTestMinimumThreshold", &Image::m_alphaHitThreshold);
}

void Image::SetSprite(std::shared_ptr<Texture> texture) {
  // The path has to be copied out before the next line moves the pointer away.
  std::string path = texture ? texture->GetPath() : std::string();
  m_sprite = AssetRef<Texture>(std::move(texture), std::move(path));
}

void Image::SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.0f, 1.0f); }

float Image::SpriteAlphaAt(glm::vec2 normalizedPoint) const {
  const Texture* texture = m_sprite.Get();
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return 1.0f;
  glm::vec4 rect = m_spriteRect;
  // One side at or below zero is enough to fall back to the whole texture.
  if (rect.z <= 0.0f || rect.w <= 0.0f)
    rect = {0.0f, 0.0f, static_cast<float>(texture->Width()),
            static_cast<float>(texture->Height())};
  // Texture rows run from the top; the image's y runs up.
  int x = static_cast<int>(std::floor(rect.x + std::clamp(normalizedPoint.x, 0.0f, 1.0f) * rect.z));
  int y = static_cast<int>(
      std::floor(rect.y + (1.0f - std::clamp(normalizedPoint.y, 0.0f, 1.0f)) * rect.w));
  // Fractions of exactly 1 land one past the last pixel: on a 64-pixel-wide texture x = 1 gives
  // 64, which becomes 63.
  x = std::clamp(x, 0, texture->Width() - 1);
  y = std::clamp(y, 0, texture->Height() - 1);
  // Four values per pixel with alpha last: in a texture 10 wide, pixel (2, 1) reads index (10 + 2)
  // * 4 + 3 = 51.
  std::size_t index = (static_cast<std::size_t>(y) * texture->Width() + x) * 4 + 3;
  const auto& pixels = texture->Pixels();
  return index < pixels.size() ? pixels[index] / 255.0f : 1.0f;
}

bool Image::Raycast(glm::vec2 screenPoint) const {
  const RectTransform* rect = GetRectTransform();
  if (!rect) return false;
  Rect screenRect = rect->GetScreenRect();
  if (!screenRect.Contains(screenPoint)) return false;
  if (m_alphaHitThreshold <= 0.0f) return true;
  return SpriteAlphaAt(screenRect.Normalized(screenPoint)) >= m_alphaHitThreshold;
}

}  // namespace engine
