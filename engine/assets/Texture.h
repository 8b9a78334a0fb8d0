#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class ReadContext;

// A decoded image: width × height pixels of 8-bit RGBA, rows from the top. An image read
// from a file leaves its pixels there until it is drawn and gives them up again once the GPU
// holds them; they are decoded from the file again whenever asked for.
class Texture : public Asset {
  KOVRAIL_TYPE(Texture)
  // Larger images are refused: a few bytes of PNG header can ask for gigabytes.
  static constexpr int kMaxSide = 8192;

  Texture() = default;
  Texture(int width, int height, std::vector<std::uint8_t> rgba);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::uint8_t>& Pixels() const {
    if (m_pixelsReleased) DecodeAgain();
    return m_pixels;
  }
  // Frees the pixels of an image that can decode them from its file again; false, and
  // nothing freed, for an image made in code.
  bool ReleasePixels();
  bool ArePixelsReleased() const { return m_pixelsReleased; }

  // Decodes PNG bytes; problems are reported to the context and give nullptr.
  static std::shared_ptr<Texture> DecodePng(std::string_view bytes, ReadContext& context);

 private:
  void DecodeAgain() const;

  int m_width = 0;
  int m_height = 0;
  mutable std::vector<std::uint8_t> m_pixels;
  mutable bool m_pixelsReleased = false;
};

}  // namespace engine
