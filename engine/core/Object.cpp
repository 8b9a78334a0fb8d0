/*
 * Construction draws an instance id from one atomic counter, starting at 1, and creates the
 * liveness token.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object()
    : m_instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      m_alive(std::make_shared<const int>(0)) {}

Object::~Object() = default;

}  // namespace engine
