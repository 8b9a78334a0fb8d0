/*
 * A function-local static keeps the result of sodium_init, where 1 (already initialised) also
 * counts as success.
 */
#include "engine/prefs/Sodium.h"

#include <sodium.h>

namespace engine {

bool InitSodium() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace engine
