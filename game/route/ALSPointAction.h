#pragma once

namespace engine {
class GameObject;
}

namespace Kovrail {

class ALSPoint;

// What an ALSPoint does to a train that reaches it: the train's speed supervision takes the
// point's code. `trainObject` is the object of the train root (null, or a train without
// speed supervision: nothing happens). Run on every frame while the point is ahead of the
// enabled cab, so the same code is written, and announced, again each time.
void ALSPointAction(const ALSPoint& point, engine::GameObject* trainObject);

}  // namespace Kovrail
