#pragma once

#include <queue>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace Kovrail::UI {

// The message strip of the driving display: messages fade in one at a time, stay a few
// seconds and fade out; those appended meanwhile wait their turn.
class Messager : public engine::Behaviour {
  KOVRAIL_TYPE(Messager)

  engine::Ref<engine::Text> MessagerText;
  float MessageShowTime = 5.0f;             // seconds a message stays fully shown
  float OpenDuration = 0.3f;                // seconds of each fade
  engine::Ref<engine::CanvasGroup> Target;  // added at start

  void AppendMessage(const std::string& message);
  void ShowNextMessage();

  // Messages waiting to be shown, oldest first.
  const std::queue<std::string>& MessageQueue() const { return _messageQueue; }

  void Start() override;

 private:
  std::queue<std::string> _messageQueue;
  engine::Sequence _sequence;
};

}  // namespace Kovrail::UI
