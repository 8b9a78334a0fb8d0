#pragma once

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine::testing {

// A value animated by tweens, with every write recorded.
template <class T>
struct Target {
  T value{};
  std::vector<T> writes;

  std::function<T()> Getter() {
    return [this] { return value; };
  }
  std::function<void(T)> Setter() {
    return [this](T v) {
      value = v;
      writes.push_back(v);
    };
  }
};

// Steps a manager with a fixed frame time on both clocks.
inline void Step(TweenManager& tweens, int frames, float deltaTime) {
  for (int i = 0; i < frames; ++i) tweens.Update(deltaTime, deltaTime);
}

// An ordered record of named happenings.
struct Journal {
  std::vector<std::string> entries;
  std::function<void()> Note(std::string entry) {
    return [this, entry] { entries.push_back(entry); };
  }
};

}  // namespace engine::testing
