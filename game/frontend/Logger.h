#pragma once

#include <mutex>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace Kovrail {

// The whole run's log as one text, for bug reports. The first one made stays for the run;
// later copies remove themselves.
class Logger : public engine::Behaviour {
  KOVRAIL_TYPE(Logger)

  static inline Logger* Instance = nullptr;

  void Awake() override;
  void OnDestroy() override;
  // A copy: messages may arrive from worker threads while it is read.
  std::string Log() const;

 private:
  void OnMessage(const engine::LogMessage& message);

  mutable std::mutex _mutex;
  std::string _log;
  engine::Subscription _subscription;
};

}  // namespace Kovrail
