#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"

namespace engine {

// Base of authored assets (map data, catalogues, textures, fonts, sounds): a registered
// record that remembers the content path it was loaded from.
class Asset : public Reflected {
  KOVRAIL_TYPE(Asset)
  // "maps/Line1.json"; empty for assets made in code.
  const std::string& GetPath() const { return m_path; }
  void SetPath(std::string path) { m_path = std::move(path); }

 private:
  std::string m_path;
};

}  // namespace engine
