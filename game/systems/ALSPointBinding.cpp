// The speed-code point's action needs the train, which the track model only knows by name;
// it is bound here, where both are visible.
#include "game/route/ALSPoint.h"
#include "game/route/ALSPointAction.h"
#include "game/train/BaseTrain.h"

namespace Kovrail {

void ALSPoint::Action(BaseTrain* train) {
  ALSPointAction(*this, train ? &train->GetGameObject() : nullptr);
}

}  // namespace Kovrail
