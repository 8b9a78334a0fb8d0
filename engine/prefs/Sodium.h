#pragma once

namespace engine {

// Initialises libsodium once per process (thread-safe); false when it cannot be used.
bool InitSodium();

}  // namespace engine
