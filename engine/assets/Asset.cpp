/*
 * Reads an asset's fields late, from text kept in memory or from its file once more.
 * ReadDeferredFields leads here on first use, and LeaveFieldsInFile puts an asset back into that
 * waiting state after its data is given up.
 */
#include "engine/assets/Asset.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "engine/assets/ContentSource.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::Asset, "Engine.Asset", void)

void engine::Asset::Reflect(engine::TypeBuilder<Asset>&) {}

namespace engine {

bool Asset::ReadFileAgain(std::string& bytes, std::string& reason) const {
  if (!CanReadFileAgain()) {
    reason = "not read from a file";
    return false;
  }
  return m_origin->Read(m_path, bytes, reason);
}

bool Asset::LeaveFieldsInFile() {
  if (!CanReadFileAgain()) return false;
  // Any kept text is dropped too, so the next read takes the file path and the text holds no
  // memory.
  m_deferredText.reset();
  m_fieldsLeftInFile = true;
  return true;
}

void Asset::ReadDeferredFieldsNow() const {
  // Taken first, so that the accessors the fields' reading may call find nothing left to do.
  std::shared_ptr<const std::string> text = std::exchange(m_deferredText, nullptr);
  ReadContext context(m_path);
  // Both markers are cleared before anything can fail, so a failed read is reported once and not
  // tried again on each access.
  if (std::exchange(m_fieldsLeftInFile, false) && !text) {
    auto bytes = std::make_shared<std::string>();
    std::string reason;
    if (!ReadFileAgain(*bytes, reason)) {
      context.Error("cannot be read again: " + reason);
      return;
    }
    text = std::move(bytes);
  }
  nlohmann::json document;
  if (!JsonText::Parse(*text, document, context)) return;
  auto fields = document.is_object() ? document.find("fields") : document.end();
  // A file without "fields" is no error: the asset keeps the values it has.
  if (!document.is_object() || fields == document.end()) return;
  ReadContext::Scope scope(context, "fields");
  if (!fields->is_object()) {
    context.Error("expected an object of fields, found " + JsonKindName(*fields));
    return;
  }
  // The fields belong to this asset: reading them later is part of looking at it.
  GetTypeInfo()->ReadFields(const_cast<Asset&>(*this), *fields, context);
  context.ResolveReferences();
}

}  // namespace engine
