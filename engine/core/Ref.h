#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak handle to a scene object or component: reads as null once the target has been
// destroyed, never dangles. Cheap to copy; checking it is one atomic load.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  T* Get() const { return m_alive.expired() ? nullptr : m_target; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset(T* target = nullptr) {
    const Object* object = target ? AsObject(target) : nullptr;
    m_target = object ? target : nullptr;
    m_alive = object ? object->AliveToken() : std::weak_ptr<const void>();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  static const Object* AsObject(const T* target) {
    if constexpr (std::is_base_of_v<Object, T>)
      return target;
    else
      return dynamic_cast<const Object*>(target);  // interfaces implemented by components
  }

  T* m_target = nullptr;
  std::weak_ptr<const void> m_alive;
};

}  // namespace engine
