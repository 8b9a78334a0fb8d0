/*
 * Turns content paths into shared assets: a path is normalized, looked up in the cache, and
 * otherwise read from the content source and handed to the loader registered for its extension.
 * Loaders may ask for further assets through the context Attach prepares, which leads back into
 * LoadFile, so the stack of paths being loaded is what stops cycles. Finished assets enter the
 * cache and stay until UnloadUnusedAssets finds nobody else holding them or the content source
 * changes. The loader table is shared by all databases, while cache and source belong to one.
 */
#include "engine/assets/AssetDatabase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/assets/Asset.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/DirectoryContentSource.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Font.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The type name of a file that starts {"type": "Name", as the asset files written by the tools
// do; nullopt for any other start (such files are read the ordinary way).
std::optional<std::string_view> LeadingTypeName(std::string_view text) {
  // Scans only the start of the text, without parsing the document: {"type": "MapData", ... gives
  // MapData. The result is a view into the given text and lives no longer than it.
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < text.size() && IsJsonSpace(text[at])) ++at;
  };
  auto take = [&](std::string_view expected) {
    skipSpace();
    if (text.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  };
  if (!take("{") || !take("\"type\"") || !take(":") || !take("\"")) return std::nullopt;
  const std::size_t begin = at;
  while (at < text.size() && text[at] != '"' && text[at] != '\\') ++at;
  // A name cut off by the end of the text or containing a backslash escape is left to the real
  // JSON parser.
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  return text.substr(begin, at - begin);
}

// An asset of a type that reads its fields on first use, holding the file's text; null when
// the file's type is not one (or is not what the caller asked for), for the ordinary read.
std::shared_ptr<Reflected> LoadDeferred(const AssetLoadRequest& request) {
  // None of the refusals here reports an error. Null sends LoadJson on to the ordinary read, which
  // meets the same problem and reports it with its place in the file.
  std::optional<std::string_view> name = LeadingTypeName(request.bytes);
  if (!name) return nullptr;
  const TypeInfo* type = TypeRegistry::Instance().Find(std::string(*name));
  if (!type || !type->CanCreate() || (request.expected && !type->IsA(*request.expected)))
    return nullptr;
  if (!type->IsA(Asset::StaticType())) return nullptr;
  // Whether a type defers its fields is a virtual question, so an instance has to exist before it
  // can be asked; it is dropped when the answer is no.
  std::shared_ptr<Reflected> created = type->Create();
  auto* asset = dynamic_cast<Asset*>(created.get());
  if (!asset || !asset->ReadsFieldsOnFirstUse()) return nullptr;
  asset->SetPath(request.path);
  asset->DeferFields(std::make_shared<const std::string>(request.bytes));
  return created;
}

// {"type": "MapData", "fields": {...}} read through the type registry, or a prefab file
// ({"objects": [...]}) as a Prefab.
std::shared_ptr<Reflected> LoadJson(const AssetLoadRequest& request) {
  // Tried before parsing, as the gain lies in not parsing a big file until its fields are needed.
  if (std::shared_ptr<Reflected> deferred = LoadDeferred(request)) return deferred;
  ReadContext& context = request.context;
  nlohmann::json document;
  if (!JsonText::Parse(request.bytes, document, context)) return nullptr;
  if (!document.is_object()) {
    context.Error("expected an object with \"type\" and \"fields\", found " +
                  JsonKindName(document));
    return nullptr;
  }
  // A "type" takes precedence: a document with both keys is read as a typed asset, not as a
  // prefab.
  if (!document.contains("type") && document.contains("objects")) {
    if (request.expected && !Prefab::StaticType().IsA(*request.expected)) {
      context.Error("a prefab file is not a " + request.expected->Name());
      return nullptr;
    }
    auto file = SceneFile::FromDocument(*request.database.Source(), request.path, document);
    // Reported before the usability check, so a file that is turned down has still told why, and
    // one that is usable despite problems has them reported too.
    file->ReportProblems();
    if (!file->IsUsable()) return nullptr;
    return std::make_shared<Prefab>(std::move(file));
  }

  auto typeName = document.find("type");
  if (typeName == document.end() || !typeName->is_string()) {
    context.Error("an asset file needs a \"type\" name");
    return nullptr;
  }
  const std::string name = typeName->get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(name);
  {
    // While this scope lives, errors are placed at the file's "type" entry.
    ReadContext::Scope scope(context, "type");
    if (!type) {
      context.Error("unknown asset type " + name);
      return nullptr;
    }
    if (request.expected && !type->IsA(*request.expected)) {
      context.Error(name + " is not a " + request.expected->Name());
      return nullptr;
    }
    if (!type->CanCreate()) {
      context.Error(name + " cannot be created (an abstract type)");
      return nullptr;
    }
  }
  std::unique_ptr<Reflected> created = type->Create();
  // Found out from a created instance, since the test is a cast to Object; the instance is freed
  // on return.
  if (dynamic_cast<Object*>(created.get())) {
    ReadContext::Scope scope(context, "type");
    context.Error(name + " is a scene object type, not an asset");
    return nullptr;
  }
  std::shared_ptr<Reflected> asset(std::move(created));
  if (auto* authored = dynamic_cast<Asset*>(asset.get())) authored->SetPath(request.path);
  // Fields are optional: without them the asset keeps the values it was created with. Fields of
  // the wrong kind are reported, yet the asset is still returned.
  if (auto fields = document.find("fields"); fields != document.end()) {
    ReadContext::Scope scope(context, "fields");
    if (!fields->is_object())
      context.Error("expected an object of fields, found " + JsonKindName(*fields));
    else
      type->ReadFields(*asset, *fields, context);
  }
  // An asset file has no objects: any {"ref": id} in it is reported as dangling.
  context.ResolveReferences();
  return asset;
}

template <class T>
std::shared_ptr<Reflected> WithPath(std::shared_ptr<T> asset, const std::string& path) {
  // A failed decode arrives as null and is passed on unchanged.
  if (asset) asset->SetPath(path);
  return asset;
}

std::string NormalizeExtension(std::string_view extension) {
  // Both "png" and ".png" reach ContentExtension as ".png", so registering and asking work with
  // either spelling.
  std::string normalized = extension.empty() || extension.front() != '.' ? "." : "";
  normalized += extension;
  return ContentExtension(normalized);
}

// Loaders by extension, dot included. The constructor fills in the built-in ones, and the mutex
// guards every later lookup or change.
struct LoaderTable {
  std::mutex mutex;
  std::map<std::string, AssetDatabase::Loader> loaders;

  LoaderTable() {
    loaders[".json"] = LoadJson;
    // Decoded once here, so that a broken picture is reported at load, then left in its file
    // until it is first drawn: the pictures of scenery far down the line, or never seen, hold
    // no memory meanwhile.
    loaders[".png"] = [](const AssetLoadRequest& request) -> std::shared_ptr<Reflected> {
      std::shared_ptr<Texture> texture = Texture::DecodePng(request.bytes, request.context);
      if (!texture) return nullptr;
      texture->SetPath(request.path);
      // LoadFile sets the origin only after the loader returns, which is too late here: the pixels
      // are released on the next line, and reading them again needs both path and origin.
      texture->SetOrigin(request.database.Source());
      texture->ReleasePixels();
      return texture;
    };
    loaders[".ttf"] = [](const AssetLoadRequest& request) {
      return WithPath(Font::Decode(request.bytes, request.context), request.path);
    };
  }
};

LoaderTable& Loaders() {
  // Built on first use, so code that registers a loader during static initialization finds the
  // table ready.
  static LoaderTable table;
  return table;
}

AssetDatabase::Loader FindLoader(const std::string& extension) {
  LoaderTable& table = Loaders();
  std::lock_guard lock(table.mutex);
  auto it = table.loaders.find(extension);
  // Returned by value, so the loader runs after the lock is released. A loader that loads another
  // asset comes back here, and would block on the mutex if it were still held. An unknown
  // extension gives an empty function.
  return it == table.loaders.end() ? AssetDatabase::Loader() : it->second;
}

// Removes the top of the loading stack however the load ends.
class LoadingGuard {
 public:
  LoadingGuard(std::vector<std::string>& stack, std::string path) : m_stack(stack) {
    m_stack.push_back(std::move(path));
  }
  ~LoadingGuard() { m_stack.pop_back(); }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  std::vector<std::string>& m_stack;
};

}  // namespace

AssetDatabase::AssetDatabase() { SetContentRoot(DefaultContentRoot()); }
AssetDatabase::AssetDatabase(World&) : AssetDatabase() {}
AssetDatabase::~AssetDatabase() = default;

// Tries the environment variable, then a "content" folder beside the executable or in a folder
// above it, then "content" relative to the working directory. For /a/build/game that means
// /a/build/content, /a/content and /content in turn.
std::filesystem::path AssetDatabase::DefaultContentRoot() {
  if (const char* configured = std::getenv("KOVRAIL_CONTENT_DIR"); configured && *configured)
    return configured;
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (std::filesystem::path folder = executable.parent_path(); !folder.empty();
         folder = folder.parent_path()) {
      if (std::filesystem::is_directory(folder / "content", error)) return folder / "content";
      // The parent of the root is the root itself, so without this the walk would never end.
      if (folder == folder.root_path()) break;
    }
  }
  return "content";
}

void AssetDatabase::SetContentRoot(const std::filesystem::path& root) {
  SetContentSource(std::make_shared<DirectoryContentSource>(root));
}

void AssetDatabase::SetContentSource(std::shared_ptr<const ContentSource> source) {
  // A null source becomes an empty one in memory, so m_source can be used without a check.
  m_source = source ? std::move(source) : std::make_shared<MemoryContentSource>();
  // Cached assets came from the former source and would hide the files of the new one. Those still
  // held elsewhere live on through their shared pointers.
  m_cache.clear();
  m_refusedValues.clear();
}

std::shared_ptr<Reflected> AssetDatabase::Load(std::string_view path, const TypeInfo* expected) {
  return LoadFile(path, expected, nullptr);
}

std::shared_ptr<Reflected> AssetDatabase::LoadReferenced(std::string_view path,
                                                         const TypeInfo* expected,
                                                         ReadContext& referrer) {
  return LoadFile(path, expected, &referrer);
}

std::shared_ptr<Reflected> AssetDatabase::LoadFile(std::string_view rawPath,
                                                   const TypeInfo* expected,
                                                   ReadContext* referrer) {
  // Problems with the file as a whole belong to the place that named it; without one,
  // to the file itself.
  std::string reason;
  std::optional<std::string> normalized = NormalizeContentPath(rawPath, reason);
  // A path that cannot be normalized is kept as it was written, for the error message only.
  const std::string path = normalized ? *normalized : std::string(rawPath);
  auto fail = [&](const std::string& why) -> std::shared_ptr<Reflected> {
    if (referrer) {
      referrer->Error("cannot load " + path + ": " + why);
    } else {
      ReadContext context(path);
      context.Error(why);
    }
    return nullptr;
  };
  if (!normalized) return fail(reason);

  if (auto cached = m_cache.find(path); cached != m_cache.end()) {
    const TypeInfo* type = cached->second->GetTypeInfo();
    // The cache is keyed by path alone, so the type is checked for each caller. A mismatch fails
    // this call and leaves the entry for callers who ask for the right type.
    if (expected && type && !type->IsA(*expected))
      return fail("it is a " + type->Name() + ", not a " + expected->Name());
    return cached->second;
  }
  // An asset is cached only when finished, so one that refers back to itself would otherwise load
  // forever. With a.json naming b.json and b.json naming a.json, the message reads: asset cycle
  // a.json -> b.json -> a.json.
  if (std::find(m_loading.begin(), m_loading.end(), path) != m_loading.end()) {
    std::string chain;
    for (const std::string& step : m_loading) chain += step + " -> ";
    return fail("asset cycle " + chain + path);
  }
  Loader loader = FindLoader(ContentExtension(path));
  if (!loader) return fail("no loader for " + ContentExtension(path) + " files");
  std::string bytes;
  if (!m_source->Read(path, bytes, reason)) return fail(reason);

  // On the stack before the loader runs, as references are followed from inside it.
  LoadingGuard guard(m_loading, path);
  ReadContext context(path);
  // Gives the loader's context its way back into this database for the assets the file refers to.
  Attach(context);
  std::shared_ptr<Reflected> asset;
  // A standard exception from a loader becomes an error on this file and fails this load alone,
  // not the whole program.
  try {
    asset = loader(AssetLoadRequest{path, bytes, expected, context, *this});
  } catch (const std::exception& error) {
    context.Error(std::string("cannot be read: ") + error.what());
    return nullptr;
  }
  if (!asset) return nullptr;  // the loader reported why
  const TypeInfo* type = asset->GetTypeInfo();
  // Registered loaders need not look at the expected type, so the result is checked again before
  // it can enter the cache.
  if (expected && type && !type->IsA(*expected)) {
    context.Error("it is a " + type->Name() + ", not a " + expected->Name());
    return nullptr;
  }
  if (auto* loaded = dynamic_cast<Asset*>(asset.get())) loaded->SetOrigin(m_source);
  // Only successes are kept: a failed path is read again, and its problem reported again, on the
  // next request.
  m_cache[path] = asset;
  return asset;
}

void AssetDatabase::ReportWrongType(std::string_view path, const char* expectedName) {
  ReadContext context{std::string(path)};
  context.Error(std::string("the asset is not a ") + expectedName);
}

bool AssetDatabase::IsCached(std::string_view path) const {
  std::string reason;
  std::optional<std::string> normalized = NormalizeContentPath(path, reason);
  // The path is normalized as in LoadFile, so both agree on the key; a malformed path is simply
  // not cached.
  return normalized && m_cache.count(*normalized) != 0;
}

std::size_t AssetDatabase::UnloadUnusedAssets() {
  std::size_t removed = 0;
  // An asset held only by another unused asset goes in a later round.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
      // A count of one means that the cache is the only owner. If A holds B and B is visited
      // first, the first round removes A, the second B, and a third finds nothing more and ends
      // the loop.
      if (it->second.use_count() == 1) {
        it = m_cache.erase(it);
        ++removed;
        changed = true;
      } else {
        ++it;
      }
    }
  }
  return removed;
}

// Both callbacks capture this database, so it has to outlive the context's use of them.
void AssetDatabase::Attach(ReadContext& context) {
  context.assetLoader = [this](std::string_view path, const TypeInfo* expected,
                               ReadContext& referrer) {
    return LoadReferenced(path, expected, referrer);
  };
  context.refusalSink = [this](const std::string& message) { NoteRefusedValue(message); };
}

// Gives the raw bytes from the source, past cache and loaders; on failure the reason comes from
// the path check or from the source.
bool AssetDatabase::ReadFile(std::string_view path, std::string& bytes, std::string& reason) const {
  std::optional<std::string> normalized = NormalizeContentPath(path, reason);
  return normalized && m_source->Read(*normalized, bytes, reason);
}

void AssetDatabase::RegisterLoader(std::string_view extension, Loader loader) {
  LoaderTable& table = Loaders();
  std::lock_guard lock(table.mutex);
  // Replaces an earlier loader for the same extension, built-in ones included. Assets already
  // cached are not loaded anew.
  table.loaders[NormalizeExtension(extension)] = std::move(loader);
}

bool AssetDatabase::HasLoader(std::string_view extension) {
  return static_cast<bool>(FindLoader(NormalizeExtension(extension)));
}

}  // namespace engine
