#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/TypeInfo.h"

namespace engine {

template <class T>
class TypeBuilder;

// Every component, asset and record type that data files may name, by full name.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  const TypeInfo* Find(std::string_view fullName) const;
  // Letter case ignored: "kovrail.stationstart" finds "Kovrail.StationStart".
  const TypeInfo* FindIgnoreCase(std::string_view fullName) const;
  std::vector<const TypeInfo*> All() const;

  TypeInfo& Add(std::unique_ptr<TypeInfo> info);

  template <class T, class Base>
  const TypeInfo& Register(std::string fullName);

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_types;
  std::map<std::string, TypeInfo*, std::less<>> m_lowerCase;
};

template <class T, class Base>
const TypeInfo& TypeRegistry::Register(std::string fullName) {
  const TypeInfo* base = nullptr;
  if constexpr (!std::is_void_v<Base>) base = &Base::StaticType();
  std::function<std::unique_ptr<Reflected>()> factory;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    factory = [] { return std::unique_ptr<Reflected>(new T()); };
  TypeInfo& info = Add(std::make_unique<TypeInfo>(std::move(fullName), base, std::move(factory)));
  TypeBuilder<T> builder(info);
  T::Reflect(builder);
  return info;
}

}  // namespace engine

// Declares a registered type inside its class body (what follows the macro is public).
// The class defines `static void Reflect(engine::TypeBuilder<Type>&)` in its source file,
// next to KOVRAIL_REGISTER_TYPE.
#define KOVRAIL_TYPE(Type)                                                         \
 public:                                                                           \
  static const ::engine::TypeInfo& StaticType();                                   \
  const ::engine::TypeInfo* GetTypeInfo() const override { return &StaticType(); } \
  static void Reflect(::engine::TypeBuilder<Type>& type);

// Registers a type under its full name, with its registered base class (or void).
#define KOVRAIL_REGISTER_TYPE(Type, FullName, BaseType)                                         \
  const ::engine::TypeInfo& Type::StaticType() {                                                \
    static const ::engine::TypeInfo& info =                                                     \
        ::engine::TypeRegistry::Instance().Register<Type, BaseType>(FullName);                  \
    return info;                                                                                \
  }                                                                                             \
  namespace {                                                                                   \
  [[maybe_unused]] const bool KOVRAIL_CONCAT(g_registered_, __COUNTER__) = (Type::StaticType(), \
                                                                            true);              \
  }

#define KOVRAIL_CONCAT_INNER(a, b) a##b
#define KOVRAIL_CONCAT(a, b) KOVRAIL_CONCAT_INNER(a, b)
