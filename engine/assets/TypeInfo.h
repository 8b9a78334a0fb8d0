#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class ReadContext;
class WriteContext;

// One serialisable field of a registered type, read and written by name.
struct FieldInfo {
  std::string name;
  std::function<void(Reflected&, const nlohmann::json&, ReadContext&)> read;
  std::function<void(const Reflected&, nlohmann::json&, WriteContext&)> write;
};

// A registered component, asset or record type: its full name ("Kovrail.StationStart"),
// its base, how to make one and its fields.
class TypeInfo {
 public:
  TypeInfo(std::string name, const TypeInfo* base,
           std::function<std::unique_ptr<Reflected>()> factory)
      : m_name(std::move(name)), m_base(base), m_factory(std::move(factory)) {}

  const std::string& Name() const { return m_name; }
  // The last dot-separated part of the full name.
  std::string_view ShortName() const;
  const TypeInfo* Base() const { return m_base; }
  // True for this type and every type derived from it.
  bool IsA(const TypeInfo& other) const;
  bool CanCreate() const { return static_cast<bool>(m_factory); }
  std::unique_ptr<Reflected> Create() const { return m_factory ? m_factory() : nullptr; }

  // Reads the fields present in `fields` (base fields first); unknown keys are ignored and
  // missing ones keep their values. Problems are reported to the context.
  void ReadFields(Reflected& target, const nlohmann::json& fields, ReadContext& context) const;
  void WriteFields(const Reflected& source, nlohmann::json& fields, WriteContext& context) const;

  const std::vector<FieldInfo>& OwnFields() const { return m_fields; }
  void AddField(FieldInfo field) { m_fields.push_back(std::move(field)); }

 private:
  std::string m_name;
  const TypeInfo* m_base;
  std::function<std::unique_ptr<Reflected>()> m_factory;
  std::vector<FieldInfo> m_fields;
};

}  // namespace engine
