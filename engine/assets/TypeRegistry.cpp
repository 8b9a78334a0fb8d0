/*
 * Keeps the table of types by full name, and reads and writes an object's fields through each
 * type's base chain. Types enter through Add, which Register calls during static initialisation
 * after asking for the base's StaticType, so a base is registered before its derived types.
 */
#include "engine/assets/TypeRegistry.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/Asset.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

std::string_view TypeInfo::ShortName() const {
  std::string_view name = m_name;
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->m_base)
    if (t == &other) return true;
  return false;
}

void TypeInfo::ReadFields(Reflected& target, const nlohmann::json& fields,
                          ReadContext& context) const {
  if (m_base) m_base->ReadFields(target, fields, context);
  // Fields still waiting in an asset's file go first, so that they do not later overwrite
  // these.
  if (this == &Asset::StaticType()) static_cast<const Asset&>(target).ReadDeferredFields();
  // Comes after the base call and the deferred read, so both happen even when `fields` is no
  // object.
  if (!fields.is_object()) return;
  for (const FieldInfo& field : m_fields) {
    auto it = fields.find(field.name);
    if (it == fields.end()) continue;
    ReadContext::Scope scope(context, field.name);
    field.read(target, *it, context);
  }
}

void TypeInfo::WriteFields(const Reflected& source, nlohmann::json& fields,
                           WriteContext& context) const {
  if (m_base) m_base->WriteFields(source, fields, context);
  // Values still waiting in the asset's file are brought in before any derived type writes its
  // fields.
  if (this == &Asset::StaticType()) static_cast<const Asset&>(source).ReadDeferredFields();
  for (const FieldInfo& field : m_fields) field.write(source, fields[field.name], context);
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on first use, so static initialisers in any source file can register types whatever
  // their order.
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  std::string name = info->Name();
  auto [it, inserted] = m_types.emplace(name, std::move(info));
  if (!inserted) Log::Error("Type " + name + " is registered twice; keeping the first");
  // emplace keeps an existing entry: of two names differing only in case, the first owns the
  // lower-case key, and the other is found by its exact spelling.
  m_lowerCase.emplace(Lower(name), it->second.get());
  return *it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
  auto it = m_types.find(fullName);
  return it == m_types.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindIgnoreCase(std::string_view fullName) const {
  if (const TypeInfo* exact = Find(fullName)) return exact;
  auto it = m_lowerCase.find(Lower(fullName));
  return it == m_lowerCase.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : m_types) out.push_back(info.get());
  return out;
}

}  // namespace engine
