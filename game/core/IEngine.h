#pragma once

#include "engine/core/Event.h"

namespace Kovrail::Systems {

// Marks the component that is a train's engine (its traction controller), and keeps the
// engine values every controller carries besides its position. They are stored only:
// nothing in a drive moves the reverser, and no engine reports its speed.
class IEngine {
 public:
  virtual ~IEngine() = default;

  // Holds a ReverserPosition value.
  int ReverserPosition() const { return m_reverserPosition; }
  void SetReverserPosition(int value) { m_reverserPosition = value; }
  // Never raised.
  engine::Event<int, int>& ReverserPositionChanged() { return m_reverserPositionChanged; }
  bool EngineRunning() const { return m_engineRunning; }
  void SetEngineRunning(bool value) { m_engineRunning = value; }
  int RotationsPerMinute() const { return 0; }

 protected:
  int m_reverserPosition = 0;
  bool m_engineRunning = false;

 private:
  engine::Event<int, int> m_reverserPositionChanged;
};

}  // namespace Kovrail::Systems
