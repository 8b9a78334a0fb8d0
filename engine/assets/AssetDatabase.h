#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AssetDatabase;
class ContentSource;
class ReadContext;
class TypeInfo;
class World;

// What a loader gets: the checked path, the file's bytes, the type the caller asked for
// (null when any will do), the context to report problems to ("file: place: reason"), and
// the database, for the assets the file refers to.
struct AssetLoadRequest {
  const std::string& path;
  const std::string& bytes;
  const TypeInfo* expected;
  ReadContext& context;
  AssetDatabase& database;
};

// The authored assets of one world, loaded from its content root and shared by path: a
// second Load of the same path returns the same object until it is unloaded. It is a
// per-world service (world.GetService<AssetDatabase>()), so a test's world has its own
// root and cache. The loaders by file extension are class-level, like the type registry:
// engine modules add theirs once (the audio module adds .wav and .ogg) and every database
// uses them. Built in: .json (typed assets and prefabs), .png (Texture), .ttf (Font).
//
// Main thread only, except ReadFile, which worker threads may call.
class AssetDatabase {
 public:
  using Loader = std::function<std::shared_ptr<Reflected>(const AssetLoadRequest&)>;

  AssetDatabase();
  explicit AssetDatabase(World& world);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // $KOVRAIL_CONTENT_DIR when set, else the first "content" folder found next to the
  // executable or in one of its parent folders, else "content" in the working folder.
  static std::filesystem::path DefaultContentRoot();
  // Changing the root forgets every cached asset.
  void SetContentRoot(const std::filesystem::path& root);
  void SetContentSource(std::shared_ptr<const ContentSource> source);
  const std::shared_ptr<const ContentSource>& Source() const { return m_source; }

  // Loads (or finds in the cache) the asset at a path relative to the content root.
  // Problems are logged once with the file, the place and the reason; nullptr comes back.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path);
  std::shared_ptr<Reflected> Load(std::string_view path, const TypeInfo* expected);
  // The same for a reference met while reading another file: a path that is refused, a
  // missing file or a cycle is reported at the referring place.
  std::shared_ptr<Reflected> LoadReferenced(std::string_view path, const TypeInfo* expected,
                                            ReadContext& referrer);

  bool IsCached(std::string_view path) const;
  // Forgets the assets that nothing outside the cache holds; returns how many went.
  std::size_t UnloadUnusedAssets();
  void Clear() { m_cache.clear(); }

  // Makes the AssetRef fields read through `context` load from this database, and its
  // refused values count here.
  void Attach(ReadContext& context);

  // Values outside their sane range met in the files read since the content root was set
  // ("file: place: reason"); the fields kept their defaults. A program that must not run on
  // such content (the headless runner) refuses when there are any.
  const std::vector<std::string>& RefusedValues() const { return m_refusedValues; }
  void NoteRefusedValue(std::string message) { m_refusedValues.push_back(std::move(message)); }

  // A file's bytes by content path, checked like every asset path; false with the reason.
  bool ReadFile(std::string_view path, std::string& bytes, std::string& reason) const;

  // Extensions with or without the dot, any letter case (".wav", "WAV"). A later
  // registration for the same extension replaces the earlier one.
  static void RegisterLoader(std::string_view extension, Loader loader);
  static bool HasLoader(std::string_view extension);

 private:
  std::shared_ptr<Reflected> LoadFile(std::string_view path, const TypeInfo* expected,
                                      ReadContext* referrer);
  void ReportWrongType(std::string_view path, const char* expectedName);

  std::shared_ptr<const ContentSource> m_source;
  std::unordered_map<std::string, std::shared_ptr<Reflected>> m_cache;
  // Files being read right now, outermost first: a path met again is a cycle.
  std::vector<std::string> m_loading;
  std::vector<std::string> m_refusedValues;
};

template <class T>
std::shared_ptr<T> AssetDatabase::Load(std::string_view path) {
  const TypeInfo* expected = nullptr;
  if constexpr (requires { T::StaticType(); }) expected = &T::StaticType();
  std::shared_ptr<Reflected> asset = Load(path, expected);
  auto typed = std::dynamic_pointer_cast<T>(asset);
  if (asset && !typed) ReportWrongType(path, typeid(T).name());
  return typed;
}

}  // namespace engine
