#pragma once

#include <cstdint>

namespace Kovrail {

// A destination sign on a head wagon's own object. The spawner hands every sign of a head
// wagon the id of the terminal station it shows.
class IDestinationSign {
 public:
  virtual ~IDestinationSign() = default;
  virtual void SetDestination(std::uint16_t index) = 0;
};

}  // namespace Kovrail
