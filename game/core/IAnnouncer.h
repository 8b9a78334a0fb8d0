#pragma once

namespace Kovrail {

class BaseTrain;

// The station announcer of a head wagon, as the train and the head wagon reach it.
class IAnnouncer {
 public:
  virtual ~IAnnouncer() = default;
  // Once, when the head wagon is initialised.
  virtual void Init(BaseTrain* train) = 0;
  // The driver asks for the next announcement.
  virtual void PlayAnnouncer() = 0;
};

}  // namespace Kovrail
