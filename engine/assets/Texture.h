#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class ReadContext;

// A decoded image: width × height pixels of 8-bit RGBA, rows from the top.
class Texture : public Asset {
  KOVRAIL_TYPE(Texture)
  // Larger images are refused: a few bytes of PNG header can ask for gigabytes.
  static constexpr int kMaxSide = 8192;

  Texture() = default;
  Texture(int width, int height, std::vector<std::uint8_t> rgba);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

  // Decodes PNG bytes; problems are reported to the context and give nullptr.
  static std::shared_ptr<Texture> DecodePng(std::string_view bytes, ReadContext& context);

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_pixels;
};

}  // namespace engine
