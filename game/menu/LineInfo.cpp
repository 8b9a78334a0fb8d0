/*
 * Registers LineInfo as "Kovrail.LineInfo" and ties a string key to each of its four data members,
 * so a renamed or added member has to be changed here too.
 */
#include "game/menu/LineInfo.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/frontend/AnimatedButton.h"

KOVRAIL_REGISTER_TYPE(Kovrail::LineInfo, "Kovrail.LineInfo", void)

namespace Kovrail {

void LineInfo::Reflect(engine::TypeBuilder<LineInfo>& type) {
  type.Field("SceneIndex", &LineInfo::SceneIndex)
      .Field("StartStationIndices", &LineInfo::StartStationIndices)
      .Field("LineButton", &LineInfo::LineButton)
      .Field("OnlyM110Allowed", &LineInfo::OnlyM110Allowed);
}

}  // namespace Kovrail
