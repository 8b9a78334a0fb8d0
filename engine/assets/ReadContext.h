#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class Reflected;
class TypeInfo;

// State of one read of a data file: where in the file we are (a JSON pointer), the
// problems found so far, and the references waiting for their objects.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : m_file(std::move(file)) {}

  // Enters a key or an array index for as long as it lives.
  class Scope {
   public:
    Scope(ReadContext& context, std::string_view key);
    Scope(ReadContext& context, std::size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& m_context;
  };

  const std::string& File() const { return m_file; }
  // The current place as a JSON pointer ("/objects/2/components/0/fields/Speed").
  std::string Pointer() const;
  // Records and logs "file: place: reason"; the read goes on.
  void Error(std::string_view reason);
  // An error for a value outside what the game can run with: the field keeps its default,
  // and whoever set refusalSink (the asset database) learns of it, so that a program that
  // must not run on such content can refuse.
  void Refuse(std::string_view reason);
  std::function<void(const std::string& message)> refusalSink;
  bool IsRefusal(const std::string& message) const;
  const std::vector<std::string>& Errors() const { return m_errors; }
  bool HasErrors() const { return !m_errors.empty(); }
  // Stop logging (a caller that reports the collected errors itself).
  void SetLogging(bool enabled) { m_logging = enabled; }

  // References to objects of the same file by id, resolved once every object exists.
  void DefineObject(std::int64_t id, Object* object);
  void RequestObject(std::int64_t id, std::function<void(Object*)> assign);
  // Assigns every requested reference; unknown ids are errors and stay null.
  void ResolveReferences();

  // Loads an asset referenced by path (set by the asset database).
  std::function<std::shared_ptr<Reflected>(std::string_view path, const TypeInfo* expected,
                                           ReadContext& context)>
      assetLoader;

 private:
  struct PendingReference {
    std::int64_t id;
    std::string place;
    std::function<void(Object*)> assign;
  };

  std::string m_file;
  std::vector<std::string> m_path;
  std::vector<std::string> m_errors;
  std::vector<std::string> m_refusals;
  std::unordered_map<std::int64_t, Object*> m_objects;
  std::vector<PendingReference> m_pending;
  bool m_logging = true;
};

// State of one write: the ids given to objects of the file being written.
class WriteContext {
 public:
  // The id written for a referenced object; 0 writes a null reference.
  std::function<std::int64_t(const Object*)> objectId;
  // The text written for a referenced asset, given the asset and its path (copies in
  // memory use it to keep assets that have no file); unset writes the path.
  std::function<std::string(const std::shared_ptr<Reflected>&, const std::string& path)> assetPath;
};

}  // namespace engine
