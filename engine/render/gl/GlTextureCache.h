#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Event.h"

namespace engine {

class Texture;

// GPU copies of decoded textures, made on first use and dropped once their Texture is gone.
// Entries remember their Texture weakly, so a new Texture at a freed one's address is never
// drawn with the old pixels. The quality setting's texture limit picks the first mip level
// sampled (each step halves the picture). A texture read from a file frees its own pixels once
// uploaded. Needs a current GL context for its whole life.
class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL texture for a picture; the white texture for null or an empty picture.
  unsigned Get(const std::shared_ptr<Texture>& texture);
  unsigned White() const { return m_white; }
  // Frees the copies of textures that no longer exist.
  void Collect();
  std::size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> owner;
    unsigned handle = 0;
    int levels = 1;
  };
  unsigned Upload(const Texture& texture, int& levels) const;
  void ApplyTextureLimit();

  std::unordered_map<const Texture*, Entry> m_entries;
  unsigned m_white = 0;
  Subscription m_qualityChanged;
};

}  // namespace engine
