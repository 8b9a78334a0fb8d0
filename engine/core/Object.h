#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class TypeInfo;

// Anything the type registry can describe: components, assets and plain records.
class Reflected {
 public:
  virtual ~Reflected() = default;
  // The registered type of the most derived class, or nullptr for unregistered types.
  virtual const TypeInfo* GetTypeInfo() const { return nullptr; }
};

// Base of scene objects and components: a name, an instance id and a liveness token that
// weak handles (Ref) watch, so a handle reads as null once its target is gone.
class Object : public Reflected {
 public:
  Object();
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  std::uint64_t GetInstanceId() const { return m_instanceId; }

  // Expires when the object is destroyed; tweens and handles link to it.
  std::weak_ptr<const void> AliveToken() const { return m_alive; }
  // True once Destroy was called (the object still exists until the end of the frame).
  bool IsDestroyPending() const { return m_destroyPending; }

 protected:
  void MarkDestroyPending() { m_destroyPending = true; }
  void ExpireToken() { m_alive.reset(); }

 private:
  std::string m_name;
  std::uint64_t m_instanceId;
  std::shared_ptr<const int> m_alive;
  bool m_destroyPending = false;

  friend class World;
};

}  // namespace engine
