#include "engine/assets/Asset.h"

#include "engine/assets/FieldCodec.h"

KOVRAIL_REGISTER_TYPE(engine::Asset, "Engine.Asset", void)

void engine::Asset::Reflect(engine::TypeBuilder<Asset>&) {}
