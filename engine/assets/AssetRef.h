#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// A reference from data to an asset file by its path under content/. The asset is loaded
// (once, shared) when the referring file is read. Copies share the path too: components hand
// their clips and meshes around during the drive, and a copy must not allocate.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> asset, std::string path)
      : m_asset(std::move(asset)),
        m_path(path.empty() ? nullptr : std::make_shared<const std::string>(std::move(path))) {}

  T* Get() const { return m_asset.get(); }
  T* operator->() const { return m_asset.get(); }
  T& operator*() const { return *m_asset; }
  explicit operator bool() const { return m_asset != nullptr; }
  const std::string& Path() const { return m_path ? *m_path : EmptyPath(); }
  const std::shared_ptr<T>& Shared() const { return m_asset; }

 private:
  static const std::string& EmptyPath() {
    static const std::string empty;
    return empty;
  }

  std::shared_ptr<T> m_asset;
  std::shared_ptr<const std::string> m_path;
};

}  // namespace engine
