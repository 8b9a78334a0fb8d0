#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Kovrail::UI {

// One row of the fail window's list of mistakes: its place among the penalties and what
// the mistake was.
class MistakeUI : public engine::Behaviour {
  KOVRAIL_TYPE(MistakeUI)

  engine::Ref<engine::Text> CounterText;
  engine::Ref<engine::Text> MistakeText;

  // The row of penalty number `count` (from 1) of the limit.
  void Create(int count, const std::string& text);
};

}  // namespace Kovrail::UI
