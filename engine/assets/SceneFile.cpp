/*
 * Turns a scene or prefab file into one flat document with its prefab instances expanded, and
 * builds scene objects from it on demand. Reading a path, a text or a ready document ends in
 * SceneFile::Expand, where an Expander copies plain entries, loads the prefabs that are named and
 * embeds renumbered copies of their objects. A list of origins runs parallel to the expanded
 * objects and remembers where each part was written. Build passes the flat document to
 * ObjectTreeReader and uses the origins to turn error places back into places in the authored
 * files.
 */
#include "engine/assets/SceneFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// Where the parts of one expanded object entry were written. A part is named by its
// pointer below the entry ("" the entry itself, "/position", "/components/0/fields/Speed");
// the longest part that covers a place decides its file and pointer. `via` lists the
// prefab instances that brought the entry in, innermost first.
struct SceneFile::Origin {
  struct Part {
    std::string suffix;
    std::string file;
    std::string pointer;
    std::vector<std::string> via;
  };
  std::vector<Part> parts;

  static Origin Plain(const std::string& file, const std::string& pointer) {
    Origin origin;
    // The empty suffix covers the whole entry, so until Embed adds finer parts, each place in the
    // entry maps to this pointer.
    origin.parts.push_back({"", file, pointer, {}});
    return origin;
  }

  // The character after the prefix must be a slash: "/components/1" covers
  // "/components/1/fields/Speed" and leaves "/fields/Speed" in `rest`, but does not cover
  // "/components/10". `rest` is a view into the caller's text and is left alone when nothing
  // covers the place.
  const Part* Find(std::string_view suffix, std::string_view& rest) const {
    const Part* best = nullptr;
    for (const Part& part : parts) {
      std::string_view s = part.suffix;
      bool covers =
          s.empty() || suffix == s ||
          (suffix.size() > s.size() && suffix.substr(0, s.size()) == s && suffix[s.size()] == '/');
      if (covers && (!best || s.size() > best->suffix.size())) best = &part;
    }
    if (best) rest = suffix.substr(best->suffix.size());
    return best;
  }

  // "file: pointer: reason (in the prefab instance at scene.json: /objects/5)".
  std::string Describe(std::string_view suffix, std::string_view reason) const {
    std::string_view rest;
    const Part* part = Find(suffix, rest);
    if (!part) return std::string(reason);
    // If "/components/2" was written at "/objects/5/components/0" of scene.json, the suffix
    // "/components/2/fields/Speed" is reported as "scene.json:
    // /objects/5/components/0/fields/Speed".
    std::string message =
        part->file + ": " + part->pointer + std::string(rest) + ": " + std::string(reason);
    for (std::size_t i = 0; i < part->via.size(); ++i)
      message += (i == 0 ? " (in the prefab instance at " : ", in ") + part->via[i];
    if (!part->via.empty()) message += ")";
    return message;
  }
};

namespace {

using Origin = SceneFile::Origin;

// Must escape exactly as ReadContext::Scope does ("a/b" becomes "a~1b"), because origin suffixes
// are compared with pointers cut out of that class's messages.
std::string EscapeKey(std::string_view key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~')
      escaped += "~0";
    else if (c == '/')
      escaped += "~1";
    else
      escaped += c;
  }
  return escaped;
}

// Zero means "none" and is no id; negative numbers are ids.
bool IsId(const json& value) { return value.is_number_integer() && value.get<std::int64_t>() != 0; }

// Gives 0 for a missing, null or wrongly typed id without reporting it; ObjectTreeReader complains
// about a wrong type when the objects are built.
std::int64_t IdOf(const json& entry, const char* key) {
  if (!entry.is_object()) return 0;
  auto it = entry.find(key);
  return it != entry.end() && IsId(*it) ? it->get<std::int64_t>() : 0;
}

// A parent of 0, null or a wrong type also makes a root, in line with the 0 that ObjectTreeReader
// gets for those.
bool IsRoot(const json& entry) {
  auto it = entry.find("parent");
  return it == entry.end() || !IsId(*it);
}

// The object must hold "ref" and nothing else: {"ref": 3, "x": 1} counts as ordinary data.
bool IsReference(const json& value) {
  return value.is_object() && value.size() == 1 && value.contains("ref") &&
         value["ref"].is_number_integer();
}

std::string NameOf(const json& entry) {
  auto name = entry.find("name");
  return name != entry.end() && name->is_string() ? name->get<std::string>() : "GameObject";
}

// Visits every {"ref": id} inside a field value, with its pointer below the value.
template <class Json, class Visit>
void ForEachReference(Json& value, std::string& pointer, Visit&& visit) {
  // A reference is not searched further once visited, so `visit` may replace it, as Validate does
  // when it writes null over one.
  if (IsReference(value)) {
    visit(value, pointer);
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // One string is lengthened and cut back instead of copied at each level, so the caller finds
      // its pointer unchanged afterwards.
      std::size_t length = pointer.size();
      pointer += "/" + EscapeKey(it.key());
      ForEachReference(it.value(), pointer, visit);
      pointer.resize(length);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      std::size_t length = pointer.size();
      pointer += "/" + std::to_string(i);
      ForEachReference(value[i], pointer, visit);
      pointer.resize(length);
    }
  }
}

// Every field value of an entry's components, with its pointer below the entry.
template <class Visit>
void ForEachComponentField(json& entry, Visit&& visit) {
  auto components = entry.find("components");
  if (components == entry.end() || !components->is_array()) return;
  for (std::size_t c = 0; c < components->size(); ++c) {
    json& component = (*components)[c];
    if (!component.is_object()) continue;
    auto fields = component.find("fields");
    if (fields == component.end()) continue;
    std::string pointer = "/components/" + std::to_string(c) + "/fields";
    // Called once per component with the whole "fields" value, whatever its JSON kind;
    // ForEachReference finds nothing in a plain number or string.
    visit(component, *fields, pointer);
  }
}

// Ids of one file: the ones it writes, and fresh ones that it does not use anywhere.
class IdAllocator {
 public:
  void Use(std::int64_t id) {
    if (id != 0) m_used.insert(id);
  }
  bool IsUsed(std::int64_t id) const { return m_used.count(id) != 0; }
  // With 1, 2 and 4 in use this gives 3 and then 5. m_next only moves forward, and each id handed
  // out is marked as used, so none comes twice.
  std::int64_t Fresh() {
    while (m_used.count(m_next)) ++m_next;
    m_used.insert(m_next);
    return m_next++;
  }

 private:
  std::unordered_set<std::int64_t> m_used;
  std::int64_t m_next = 1;
};

// Every id an entry writes or refers to, so that fresh ids never collide with them (a
// dangling reference must stay dangling, not find a renumbered prefab object).
void CollectIds(const json& entry, IdAllocator& ids) {
  if (!entry.is_object()) return;
  ids.Use(IdOf(entry, "id"));
  ids.Use(IdOf(entry, "parent"));
  auto collectComponents = [&](const json& holder, const char* key) {
    auto list = holder.find(key);
    if (list == holder.end() || !list->is_array()) return;
    for (const json& component : *list) {
      if (!component.is_object()) continue;
      ids.Use(IdOf(component, "id"));
      if (auto fields = component.find("fields"); fields != component.end()) {
        std::string pointer;
        ForEachReference(*fields, pointer, [&](const json& ref, const std::string&) {
          ids.Use(ref["ref"].get<std::int64_t>());
        });
      }
    }
  };
  // Overrides are shaped like components here: they may carry an "id" and hold references in
  // "fields", and both are numbers of this file.
  collectComponents(entry, "components");
  collectComponents(entry, "overrides");
}

// Objects and origins have the same length and order: origins[i] describes objects[i]. Code that
// adds or drops one must do the same to the other.
struct Expanded {
  json objects = json::array();
  std::vector<Origin> origins;
  IdAllocator ids;
};

// Expands the prefab instances of one document, reading prefab files as it meets them.
class Expander {
 public:
  Expander(const ContentSource& source, std::vector<std::string>& problems)
      : m_source(source), m_problems(problems) {}

  bool Expand(const json& document, const std::string& file, ReadContext& context, Expanded& out);

 private:
  void ExpandInstance(const json& entry, std::size_t index, const std::string& file,
                      ReadContext& context, Expanded& out);
  const Expanded* LoadPrefab(const std::string& path, ReadContext& instanceContext);
  void Validate(Expanded& prefab, const std::string& path);
  void Embed(const Expanded& prefab, const json& instance, std::size_t index,
             const std::string& file, ReadContext& context, Expanded& out);

  void Problem(std::string message) { m_problems.push_back(std::move(message)); }
  void Flush(const ReadContext& context) {
    for (const std::string& error : context.Errors()) m_problems.push_back(error);
  }

  const ContentSource& m_source;
  std::vector<std::string>& m_problems;
  std::vector<std::string> m_stack;  // files being expanded, outermost first
  // Keyed by normalized path, so a prefab with a hundred instances is read, expanded and validated
  // once. Embed copies from here and leaves the stored tree unchanged.
  std::map<std::string, std::unique_ptr<Expanded>> m_prefabs;
  // Prefabs that cannot be used: the reason to give at each instance, or empty when the
  // prefab's own problems were reported already.
  std::map<std::string, std::string> m_unusable;
  bool m_tooManyReported = false;
};

bool Expander::Expand(const json& document, const std::string& file, ReadContext& context,
                      Expanded& out) {
  if (!document.is_object()) {
    context.Error("expected an object with \"objects\", found " + JsonKindName(document));
    return false;
  }
  auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) {
    context.Error("missing the \"objects\" array");
    return false;
  }
  // The returns above come before this push, and the loop below leaves only by `break`, so push
  // and pop stay paired.
  m_stack.push_back(file);
  // Done for the whole file before anything is expanded. Otherwise an instance in entry 0 could
  // take a fresh id that entry 5 writes itself.
  for (const json& entry : *objects) CollectIds(entry, out.ids);
  ReadContext::Scope scope(context, "objects");
  for (std::size_t i = 0; i < objects->size(); ++i) {
    const json& entry = (*objects)[i];
    if (entry.is_object() && entry.contains("prefab")) {
      ReadContext::Scope item(context, i);
      ExpandInstance(entry, i, file, context, out);
      continue;
    }
    // The limit counts expanded objects, not entries. The flag is shared by all files that this
    // Expander reads, so the message appears once.
    if (out.objects.size() >= SceneFile::kMaxObjects) {
      if (!m_tooManyReported)
        Problem(file + ": /objects/" + std::to_string(i) + ": more than " +
                std::to_string(SceneFile::kMaxObjects) + " objects; the rest is left out");
      m_tooManyReported = true;
      break;
    }
    // Entries that are not objects are copied too: Validate drops them from prefabs, and
    // ObjectTreeReader reports them when a scene is built.
    out.objects.push_back(entry);
    out.origins.push_back(Origin::Plain(file, "/objects/" + std::to_string(i)));
  }
  m_stack.pop_back();
  return true;
}

void Expander::ExpandInstance(const json& entry, std::size_t index, const std::string& file,
                              ReadContext& context, Expanded& out) {
  const Expanded* prefab = nullptr;
  {
    const json& prefabValue = entry["prefab"];
    ReadContext::Scope scope(context, "prefab");
    if (!prefabValue.is_string())
      return context.Error("expected a prefab path, found " + JsonKindName(prefabValue));
    std::string reason;
    std::optional<std::string> path = NormalizeContentPath(prefabValue.get<std::string>(), reason);
    if (!path) return context.Error(reason);
    // A prefab enters m_prefabs only when it is finished, so without this check a cycle would load
    // itself over and over. If a.json uses b.json and b.json uses a.json, the message reads
    // "prefab cycle: a.json -> b.json -> a.json".
    if (std::find(m_stack.begin(), m_stack.end(), *path) != m_stack.end()) {
      std::string chain;
      for (const std::string& step : m_stack) chain += step + " -> ";
      return context.Error("prefab cycle: " + chain + *path);
    }
    // The stack includes the outermost file, so its size is the level the new prefab would have: 1
    // for a prefab named directly by that file.
    if (static_cast<int>(m_stack.size()) > SceneFile::kMaxPrefabDepth)
      return context.Error("prefabs nested deeper than " +
                           std::to_string(SceneFile::kMaxPrefabDepth) + " levels");
    prefab = LoadPrefab(*path, context);
    if (!prefab) return;
    // An instance that does not fit is left out whole, since part of a prefab could lack the
    // parents and targets its objects name. Smaller entries after it may still fit.
    if (out.objects.size() + prefab->objects.size() > SceneFile::kMaxObjects) {
      if (!m_tooManyReported)
        context.Error("more than " + std::to_string(SceneFile::kMaxObjects) +
                      " objects after expanding prefabs; the rest is left out");
      m_tooManyReported = true;
      return;
    }
  }
  // The "prefab" scope has closed, so Embed's messages are placed at the entry's other keys and
  // not below "/prefab".
  Embed(*prefab, entry, index, file, context, out);
}

const Expanded* Expander::LoadPrefab(const std::string& path, ReadContext& instanceContext) {
  if (auto done = m_prefabs.find(path); done != m_prefabs.end()) return done->second.get();
  if (auto failed = m_unusable.find(path); failed != m_unusable.end()) {
    // A file that cannot be read is reported at each instance, which is where the path has to be
    // corrected; faults inside a prefab are reported once, in the prefab.
    if (!failed->second.empty()) instanceContext.Error(failed->second);
    return nullptr;
  }
  std::string bytes, reason;
  if (!m_source.Read(path, bytes, reason)) {
    std::string message = "cannot read prefab " + path + ": " + reason;
    m_unusable[path] = message;
    instanceContext.Error(message);
    return nullptr;
  }
  // A context of its own makes the pointers start at the prefab's root and not at the instance
  // that asked for it.
  ReadContext context(path);
  context.SetLogging(false);
  json document;
  auto prefab = std::make_unique<Expanded>();
  // Expand comes back to LoadPrefab for prefabs inside this one, so nested instances are already
  // plain objects when Validate sees the tree.
  bool ok = JsonText::Parse(bytes, document, context) && Expand(document, path, context, *prefab);
  // Needed on success as well: a document can expand and still have reported single bad entries.
  Flush(context);
  if (ok) {
    Validate(*prefab, path);
    // Checked after Validate, which can make a root by removing an unknown parent. Two objects
    // that name each other as parent leave none. Embed relies on finding at least one.
    ok = std::any_of(prefab->objects.begin(), prefab->objects.end(), IsRoot);
    if (!ok) Problem(path + ": /objects: a prefab needs a root object (one without a parent)");
  }
  if (!ok) {
    m_unusable[path] = "";
    return nullptr;
  }
  // The result belongs to m_prefabs and lives as long as the Expander.
  return (m_prefabs[path] = std::move(prefab)).get();
}

// Makes a prefab's expanded tree self-contained before it is copied anywhere: unique ids,
// parents and references that name objects of the prefab. What breaks that is reported
// once, at its place in the file it comes from.
void Expander::Validate(Expanded& prefab, const std::string& path) {
  std::unordered_set<std::int64_t> defined;
  // The first holder keeps a duplicate id and later ones get a fresh one. With two objects of id
  // 3, {"ref": 3} goes on meaning the first.
  auto define = [&](json& holder, const Origin& origin, const std::string& suffix) {
    std::int64_t id = IdOf(holder, "id");
    if (id == 0) return;
    if (defined.insert(id).second) return;
    Problem(origin.Describe(suffix, "duplicate id " + std::to_string(id)));
    holder["id"] = prefab.ids.Fresh();
  };
  // Dropping entries that are not objects lets the steps below and Embed look up keys without
  // checking again. The origins move along to keep the indexes paired.
  json kept = json::array();
  std::vector<Origin> keptOrigins;
  for (std::size_t i = 0; i < prefab.objects.size(); ++i) {
    json& entry = prefab.objects[i];
    if (!entry.is_object()) {
      Problem(
          prefab.origins[i].Describe("", "expected an object entry, found " + JsonKindName(entry)));
      continue;
    }
    kept.push_back(std::move(entry));
    keptOrigins.push_back(std::move(prefab.origins[i]));
  }
  prefab.objects = std::move(kept);
  prefab.origins = std::move(keptOrigins);

  // Ids are gathered in a pass of their own, because parents and references may point to objects
  // further down.
  for (std::size_t i = 0; i < prefab.objects.size(); ++i) {
    json& entry = prefab.objects[i];
    define(entry, prefab.origins[i], "");
    if (auto components = entry.find("components");
        components != entry.end() && components->is_array())
      for (std::size_t c = 0; c < components->size(); ++c)
        if ((*components)[c].is_object())
          define((*components)[c], prefab.origins[i], "/components/" + std::to_string(c));
  }
  for (std::size_t i = 0; i < prefab.objects.size(); ++i) {
    json& entry = prefab.objects[i];
    const Origin& origin = prefab.origins[i];
    if (std::int64_t parent = IdOf(entry, "parent"); parent != 0 && !defined.count(parent)) {
      Problem(origin.Describe(
          "/parent", "parent " + std::to_string(parent) + " is not an object of this file"));
      // Without its parent the entry counts as a root from here on, also in the count below.
      entry.erase("parent");
    }
    ForEachComponentField(entry, [&](json&, json& fields, std::string& pointer) {
      ForEachReference(fields, pointer, [&](json& ref, const std::string& place) {
        std::int64_t id = ref["ref"].get<std::int64_t>();
        if (id == 0 || defined.count(id)) return;
        Problem(
            origin.Describe(place, "no object with id " + std::to_string(id) + " in this file"));
        // If the number stayed, Embed would map it to a fresh id that no object has, and the same
        // problem would come up again for each instance when it is built.
        ref = nullptr;
      });
    });
  }
  std::size_t roots = std::count_if(prefab.objects.begin(), prefab.objects.end(), IsRoot);
  // Only a report; the prefab stays usable.
  if (roots > 1)
    Problem(path + ": /objects: a prefab has one root object, this one has " +
            std::to_string(roots) + "; instances place the first and keep the others as roots");
}

void Expander::Embed(const Expanded& prefab, const json& instance, std::size_t index,
                     const std::string& file, ReadContext& context, Expanded& out) {
  const std::string entryPointer = "/objects/" + std::to_string(index);
  const std::string via = file + ": " + entryPointer;
  // LoadPrefab has made sure that a root exists, so the search does not run off the end. The first
  // root in file order is the one the instance stands for.
  std::size_t rootIndex = static_cast<std::size_t>(
      std::find_if(prefab.objects.begin(), prefab.objects.end(), IsRoot) - prefab.objects.begin());

  // Overrides first: an override that gives a component an id of this file must renumber
  // the references to it inside the prefab as well.
  struct Override {
    // Both indexes count within the prefab; adding `first` turns the object index into one of
    // `out`.
    std::size_t object;
    std::size_t component;
    std::size_t index;
    // Points into the instance entry; null if the override has no "fields" and at most gives the
    // component an id.
    const json* fields;
  };
  std::vector<Override> overrides;
  // From ids of the prefab to ids of the receiving file. It is made anew for each instance, so two
  // instances of one prefab do not share ids.
  std::unordered_map<std::int64_t, std::int64_t> renumber;
  std::vector<std::pair<std::size_t, std::size_t>> namedComponents;  // get an id of this file
  std::vector<std::int64_t> namedIds;
  if (auto list = instance.find("overrides"); list != instance.end()) {
    ReadContext::Scope scope(context, "overrides");
    if (!list->is_array()) {
      context.Error("expected an array of overrides, found " + JsonKindName(*list));
    } else {
      for (std::size_t j = 0; j < list->size(); ++j) {
        ReadContext::Scope item(context, j);
        const json& entry = (*list)[j];
        if (!entry.is_object() || !entry.contains("component") || !entry["component"].is_string()) {
          context.Error("an override needs a \"component\" type name");
          continue;
        }
        const std::string type = entry["component"].get<std::string>();
        // An override without "object" is meant for the root.
        std::size_t target = rootIndex;
        if (auto object = entry.find("object"); object != entry.end()) {
          ReadContext::Scope objectScope(context, "object");
          if (!IsId(*object)) {
            context.Error("expected the id of an object of the prefab, found " +
                          JsonKindName(*object));
            continue;
          }
          std::int64_t wanted = object->get<std::int64_t>();
          target = prefab.objects.size();
          // Ids are unique after Validate, so at most one object matches.
          for (std::size_t i = 0; i < prefab.objects.size(); ++i)
            if (IdOf(prefab.objects[i], "id") == wanted) target = i;
          if (target == prefab.objects.size()) {
            context.Error("the prefab has no object with id " + std::to_string(wanted));
            continue;
          }
        }
        const json& targetEntry = prefab.objects[target];
        // SIZE_MAX stands for "not found" and also ends the loop at the first match: of two
        // components with the same type, the first is taken.
        std::size_t component = SIZE_MAX;
        if (auto components = targetEntry.find("components");
            components != targetEntry.end() && components->is_array()) {
          for (std::size_t c = 0; c < components->size() && component == SIZE_MAX; ++c) {
            const json& candidate = (*components)[c];
            if (candidate.is_object() && candidate.value("type", json()) == type) component = c;
          }
        }
        if (component == SIZE_MAX) {
          ReadContext::Scope componentScope(context, "component");
          context.Error("the prefab object '" + NameOf(targetEntry) + "' has no component " + type);
          continue;
        }
        const json* fields = nullptr;
        // Checked before the id is recorded, so an override with bad fields is skipped entirely. A
        // bad id further down is only reported, and the fields still apply.
        if (auto f = entry.find("fields"); f != entry.end()) {
          if (!f->is_object()) {
            ReadContext::Scope fieldsScope(context, "fields");
            context.Error("expected an object of fields, found " + JsonKindName(*f));
            continue;
          }
          fields = &*f;
        }
        if (auto id = entry.find("id"); id != entry.end()) {
          ReadContext::Scope idScope(context, "id");
          if (!IsId(*id)) {
            context.Error("expected an integer id, found " + JsonKindName(*id));
          } else {
            const json& componentEntry = targetEntry["components"][component];
            // The entry in `renumber` takes references inside the prefab along to the new id. A
            // component without an id has no references to move, but gets the new id through
            // namedComponents.
            if (std::int64_t old = IdOf(componentEntry, "id"))
              renumber[old] = id->get<std::int64_t>();
            namedComponents.emplace_back(target, component);
            namedIds.push_back(id->get<std::int64_t>());
          }
        }
        overrides.push_back({target, component, j, fields});
      }
    }
  }

  // Every other id of the prefab becomes a fresh id of this file; the root takes the
  // instance's.
  if (std::int64_t rootId = IdOf(prefab.objects[rootIndex], "id")) {
    // Say this file uses ids 1 to 7, the instance is 7, and the prefab has root 1 with child 2.
    // The root becomes 7, the child gets the fresh id 8, and the child's parent 1 is rewritten to
    // 7.
    std::int64_t instanceId = IdOf(instance, "id");
    renumber[rootId] = instanceId != 0 ? instanceId : out.ids.Fresh();
  }
  // The first meeting with an id, as a definition or as a reference, fixes its new number and
  // later ones repeat it, so the order of the objects does not matter.
  auto mapped = [&](std::int64_t id) {
    auto [it, inserted] = renumber.emplace(id, 0);
    if (inserted) it->second = out.ids.Fresh();
    return it->second;
  };

  const std::size_t first = out.objects.size();
  for (std::size_t i = 0; i < prefab.objects.size(); ++i) {
    // A copy, because the stored prefab serves other instances too.
    json copy = prefab.objects[i];
    if (std::int64_t id = IdOf(copy, "id")) copy["id"] = mapped(id);
    if (std::int64_t parent = IdOf(copy, "parent")) copy["parent"] = mapped(parent);
    if (auto components = copy.find("components");
        components != copy.end() && components->is_array())
      for (json& component : *components)
        if (std::int64_t id = IdOf(component, "id")) component["id"] = mapped(id);
    ForEachComponentField(copy, [&](json&, json& fields, std::string& pointer) {
      ForEachReference(fields, pointer, [&](json& ref, const std::string&) {
        if (std::int64_t id = ref["ref"].get<std::int64_t>()) ref["ref"] = mapped(id);
      });
    });
    Origin origin = prefab.origins[i];
    // Nested prefabs were embedded earlier and have added their own step already, so appending
    // keeps the innermost instance first.
    for (Origin::Part& part : origin.parts) part.via.push_back(via);
    out.objects.push_back(std::move(copy));
    out.origins.push_back(std::move(origin));
  }
  // The loop above renumbers only components that had an id; this also gives one to components
  // that had none.
  for (std::size_t n = 0; n < namedComponents.size(); ++n)
    out.objects[first + namedComponents[n].first]["components"][namedComponents[n].second]["id"] =
        namedIds[n];

  // The root takes the instance's place. Its parts that the instance replaces are now
  // written in this file; the rest keep pointing into the prefab.
  json& root = out.objects[first + rootIndex];
  // Nothing is added to out.objects or out.origins after this point, so references into them stay
  // valid.
  Origin& rootOrigin = out.origins[first + rootIndex];
  // Keys whose value is simply taken over. "id", "parent", "components" and "overrides" follow
  // rules of their own below.
  static const char* kInstanceKeys[] = {"name",     "tag",   "layer", "position",
                                        "rotation", "scale", "active"};
  std::vector<Origin::Part> parts;
  for (Origin::Part& part : rootOrigin.parts) {
    // The part for the whole entry is split into one part per key, because the empty suffix will
    // belong to the instance. If the instance sets only "name", "/components" still points to the
    // prefab while "/name" does not. This must run before the keys of `root` are overwritten.
    if (part.suffix.empty()) {
      for (auto it = root.begin(); it != root.end(); ++it)
        if (!instance.contains(it.key()) || it.key() == "components")
          parts.push_back({"/" + EscapeKey(it.key()), part.file,
                           part.pointer + "/" + EscapeKey(it.key()), part.via});
    } else {
      // The first key of the suffix: "/components/0/fields/Speed" gives "components". Parts below
      // "components" stay, since an instance adds components and does not replace the list.
      std::string key = part.suffix.substr(1, part.suffix.find('/', 1) - 1);
      if (key == "components" || !instance.contains(key)) parts.push_back(std::move(part));
    }
  }
  parts.push_back({"", file, entryPointer, {}});
  rootOrigin.parts = std::move(parts);
  for (const char* key : kInstanceKeys)
    if (auto it = instance.find(key); it != instance.end()) {
      root[key] = *it;
      rootOrigin.parts.push_back({std::string("/") + key, file, entryPointer + "/" + key, {}});
    }
  // Where the root hangs is decided by the instance alone. Its parent id is already a number of
  // this file, so it is copied without renumbering.
  root.erase("parent");
  if (auto parent = instance.find("parent"); parent != instance.end()) {
    root["parent"] = *parent;
    rootOrigin.parts.push_back({"/parent", file, entryPointer + "/parent", {}});
  }
  // An instance without an id leaves the root with the one given during renumbering. Null and 0
  // mean the same as no id and are not reported.
  if (auto id = instance.find("id"); id != instance.end()) {
    if (IsId(*id)) {
      root["id"] = *id;
    } else if (!id->is_null() && !(id->is_number_integer() && id->get<std::int64_t>() == 0)) {
      ReadContext::Scope scope(context, "id");
      context.Error("expected an integer id, found " + JsonKindName(*id));
    }
  }

  if (auto added = instance.find("components"); added != instance.end()) {
    if (!added->is_array()) {
      ReadContext::Scope scope(context, "components");
      context.Error("expected an array of components, found " + JsonKindName(*added));
    } else {
      if (!root.contains("components") || !root["components"].is_array())
        root["components"] = json::array();
      // Added components go behind the prefab's, so the component indexes held in `overrides` stay
      // right. With two components in the prefab, the instance's component 0 becomes number 2, and
      // the origin part leads "/components/2" back to "/components/0" of the instance.
      for (std::size_t a = 0; a < added->size(); ++a) {
        rootOrigin.parts.push_back({"/components/" + std::to_string(root["components"].size()),
                                    file,
                                    entryPointer + "/components/" + std::to_string(a),
                                    {}});
        root["components"].push_back((*added)[a]);
      }
    }
  }

  // Applied after the copies were renumbered, because references in override values already use
  // ids of this file and must not be mapped.
  for (const Override& override : overrides) {
    if (!override.fields) continue;
    json& component = out.objects[first + override.object]["components"][override.component];
    if (!component.contains("fields") || component["fields"].is_null())
      component["fields"] = json::object();
    if (!component["fields"].is_object()) continue;  // reported where the prefab is read
    Origin& origin = out.origins[first + override.object];
    const std::string target = "/components/" + std::to_string(override.component) + "/fields/";
    const std::string source =
        entryPointer + "/overrides/" + std::to_string(override.index) + "/fields/";
    for (auto it = override.fields->begin(); it != override.fields->end(); ++it) {
      // Replaces the whole value of a field: arrays and objects are not merged, and fields that
      // are not named keep the prefab's value.
      component["fields"][it.key()] = it.value();
      // This suffix is longer than the one for the component, so a bad value is placed in the
      // override while other fields still lead to the prefab.
      origin.parts.push_back(
          {target + EscapeKey(it.key()), file, source + EscapeKey(it.key()), {}});
    }
  }
}

}  // namespace

SceneFile::SceneFile() : m_document(std::make_unique<json>()) {}
SceneFile::~SceneFile() = default;

std::shared_ptr<SceneFile> SceneFile::Read(const ContentSource& source, std::string_view path) {
  std::string reason;
  std::optional<std::string> normalized = NormalizeContentPath(path, reason);
  if (!normalized) return Unreadable(std::string(path), reason);
  std::string bytes;
  if (!source.Read(*normalized, bytes, reason)) return Unreadable(*normalized, reason);
  return Parse(source, *normalized, bytes);
}

// A failed read gives a file object with one problem in it and not a null pointer, so callers can
// treat it like a file with bad content.
std::shared_ptr<SceneFile> SceneFile::Unreadable(std::string path, std::string_view reason) {
  auto file = std::make_shared<SceneFile>();
  file->m_path = std::move(path);
  file->m_problems.push_back(file->m_path + ": /: " + std::string(reason));
  return file;
}

std::shared_ptr<SceneFile> SceneFile::Parse(const ContentSource& source, std::string path,
                                            std::string_view text) {
  auto file = std::make_shared<SceneFile>();
  file->m_path = std::move(path);
  ReadContext context(file->m_path);
  context.SetLogging(false);
  json document;
  // With text that does not parse, the file keeps the parser's messages and nothing is expanded.
  if (!JsonText::Parse(text, document, context)) {
    file->m_problems = context.Errors();
    return file;
  }
  file->Expand(source, document);
  return file;
}

std::shared_ptr<SceneFile> SceneFile::FromDocument(const ContentSource& source, std::string path,
                                                   const json& document) {
  auto file = std::make_shared<SceneFile>();
  file->m_path = std::move(path);
  file->Expand(source, document);
  return file;
}

void SceneFile::Expand(const ContentSource& source, const json& document) {
  ReadContext context(m_path);
  context.SetLogging(false);
  std::vector<std::string> problems;
  Expander expander(source, problems);
  Expanded expanded;
  // False only if the document itself has the wrong shape. Bad entries and prefabs that cannot be
  // used are listed as problems, and the rest of the file can still be built.
  m_usable = expander.Expand(document, m_path, context, expanded);
  // The file's own problems first, then those of the prefabs it uses.
  m_problems = context.Errors();
  m_problems.insert(m_problems.end(), problems.begin(), problems.end());
  if (!m_usable) return;
  *m_document = json{{"objects", std::move(expanded.objects)}};
  m_origins = std::move(expanded.origins);
}

// Expansion only collects its problems, so they do not reach the log until this is called. Each
// call logs the full list again.
void SceneFile::ReportProblems() const {
  for (const std::string& problem : m_problems) Log::Error(problem);
}

// Leaves the file unchanged, so it can run many times; each call makes new objects from the same
// expanded document.
std::vector<GameObject*> SceneFile::Build(World& world, Scene& scene, AssetDatabase* assets) const {
  if (!m_usable) return {};
  ReadContext context(m_path);
  // The reader's messages name places in the expanded document, so they are logged further down,
  // after translation.
  context.SetLogging(false);
  if (assets) assets->Attach(context);
  // Refused values are handed on below, at the place they were written.
  context.refusalSink = nullptr;
  std::vector<GameObject*> roots = ObjectTreeReader::Read(world, scene, *m_document, context);

  // Places in the expanded document go back to the files they were written in.
  const std::string prefix = m_path + ": /objects/";
  for (const std::string& error : context.Errors()) {
    std::string message = error;
    // For "scene.json: /objects/12/position: reason" this finds index 12, the suffix "/position"
    // and the reason after the next ": ". A message of another form is logged as it is.
    if (error.compare(0, prefix.size(), prefix) == 0) {
      std::size_t digits = prefix.size();
      std::size_t end = digits;
      while (end < error.size() && std::isdigit(static_cast<unsigned char>(error[end]))) ++end;
      std::size_t placeEnd = error.find(": ", end);
      // Requires at least one digit and fewer than ten, so that stoull can neither fail nor
      // overflow.
      if (end > digits && end - digits < 10 && placeEnd != std::string::npos) {
        std::size_t index = std::stoull(error.substr(digits, end - digits));
        if (index < m_origins.size())
          message = m_origins[index].Describe(std::string_view(error).substr(end, placeEnd - end),
                                              std::string_view(error).substr(placeEnd + 2));
      }
    }
    Log::Error(message);
    // The context knows refusals by their original text, so `error` is looked up, while the
    // database is given the translated message.
    if (assets && context.IsRefusal(error)) assets->NoteRefusedValue(message);
  }
  return roots;
}

}  // namespace engine
