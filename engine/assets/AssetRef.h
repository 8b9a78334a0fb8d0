#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// A reference from data to an asset file by its path under content/. The asset is loaded
// (once, shared) when the referring file is read.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> asset, std::string path)
      : m_asset(std::move(asset)), m_path(std::move(path)) {}

  T* Get() const { return m_asset.get(); }
  T* operator->() const { return m_asset.get(); }
  T& operator*() const { return *m_asset; }
  explicit operator bool() const { return m_asset != nullptr; }
  const std::string& Path() const { return m_path; }
  const std::shared_ptr<T>& Shared() const { return m_asset; }

 private:
  std::shared_ptr<T> m_asset;
  std::string m_path;
};

}  // namespace engine
