/*
 * Turns route text into point records, records into point objects, and records back into text.
 * LoadFile reads the bytes and passes them to FromText, which tries a direct record parser first
 * and a whole JSON document second; GetPoints later builds the objects from the records.
 * m_fileIndices links the two stages: the document path fills it, Save clears it, and GetPoints
 * uses it to name a record by its place in the file.
 */
#include "game/route/JsonRoute.h"

#include <fstream>
#include <optional>

#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "game/route/RouteJsonText.h"

KOVRAIL_REGISTER_TYPE(Kovrail::JsonRoute, "Kovrail.JsonRoute", Kovrail::BaseRouteData)

namespace Kovrail {

namespace {

// A JSON string; bytes that are not UTF-8 are replaced rather than thrown over.
std::string Quoted(const std::string& text) {
  // An indent of -1 keeps the text on one line, and false leaves non-ASCII characters unescaped.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JsonRoute::Reflect(engine::TypeBuilder<JsonRoute>& type) {
  type.Field("points", &JsonRoute::_savedPoints);
}

RoutePointList JsonRoute::GetPoints() const {
  const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
  engine::ReadContext context(GetPath().empty() ? "route" : GetPath());
  engine::ReadContext::Scope points(context, "points");
  RoutePointList result;
  result.reserve(_savedPoints.size());
  // The sizes differ when no indices were kept, and then the loop's own number serves. If file
  // record 1 of three was skipped, saved record 1 is reported as 2.
  const bool fromFile = m_fileIndices.size() == _savedPoints.size();
  for (std::size_t i = 0; i < _savedPoints.size(); ++i) {
    engine::ReadContext::Scope record(context, fromFile ? m_fileIndices[i] : i);
    if (auto point = _savedPoints[i].GetPoint(registry, context))
      result.push_back(std::move(point));
  }
  return result;
}

bool JsonRoute::Save(const RoutePointList& points) {
  _savedPoints.clear();
  // Old indices must go too: with an equal count they would pass the size test in GetPoints and
  // name the wrong records.
  m_fileIndices.clear();
  _savedPoints.reserve(points.size());
  // Every entry must be non-null, as it is dereferenced here.
  for (const auto& point : points) _savedPoints.push_back(::Point::Parse(*point));
  return true;
}

std::unique_ptr<JsonRoute> JsonRoute::LoadFile(const std::string& path) {
  // Opened at the end so that tellg gives the size and the text is read in one go.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string text;
  if (file) {
    const std::streamoff size = file.tellg();
    if (size >= 0) text.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // One test covers both a file that did not open and a read that came up short, since either
  // leaves the stream failed.
  if (!file) {
    engine::ReadContext(path).Error("can't read the file");
    return nullptr;
  }
  return FromText(text, path);
}

std::unique_ptr<JsonRoute> JsonRoute::FromText(std::string_view text, std::string sourceName) {
  auto route = std::make_unique<JsonRoute>();
  if (RouteJsonText::TryParseRecords(text, route->_savedPoints)) {
    route->SetPath(std::move(sourceName));
    return route;  // every record well formed: record indices are file indices
  }
  // Drops whatever the failed attempt added, because the records are appended from the start
  // below.
  route->_savedPoints.clear();

  engine::ReadContext context(sourceName);
  nlohmann::json document;
  if (!RouteJsonText::TryParse(text, document) && !engine::JsonText::Parse(text, document, context))
    return nullptr;

  // The asset database's typed form wraps the same records:
  // {"type": "Kovrail.JsonRoute", "fields": {"points": [...]}}.
  const bool typed = document.is_object() && document.contains("type");
  nlohmann::json* holder = &document;
  if (typed) {
    const auto& type = document["type"];
    if (!type.is_string() || type.get_ref<const std::string&>() != StaticType().Name()) {
      context.Error("expected a " + StaticType().Name() + " asset");
      return nullptr;
    }
    auto fields = document.find("fields");
    // A null holder falls through to the missing "points" report instead of being dereferenced.
    holder = fields != document.end() && fields->is_object() ? &*fields : nullptr;
  }
  nlohmann::json* records = nullptr;
  if (holder && holder->is_object()) {
    auto found = holder->find("points");
    if (found != holder->end() && found->is_array()) records = &*found;
  }
  if (!records) {
    context.Error(typed ? "expected \"fields\" with a \"points\" array"
                        : "expected an object with a \"points\" array");
    return nullptr;
  }

  route->SetPath(std::move(sourceName));
  route->_savedPoints.reserve(records->size());
  route->m_fileIndices.reserve(records->size());
  // Declared before the points scope so that it encloses it: reports read /fields/points/3 in the
  // typed form and /points/3 in the plain one.
  std::optional<engine::ReadContext::Scope> fieldsScope;
  if (typed) fieldsScope.emplace(context, "fields");
  engine::ReadContext::Scope points(context, "points");
  for (std::size_t i = 0; i < records->size(); ++i) {
    engine::ReadContext::Scope place(context, i);
    nlohmann::json& record = (*records)[i];
    auto type = record.is_object() ? record.find("type") : record.end();
    auto fields = record.is_object() ? record.find("pointJson") : record.end();
    // The end checks must stay ahead of the string checks, which dereference the iterators.
    if (!record.is_object() || type == record.end() || fields == record.end() ||
        !type->is_string() || !fields->is_string()) {
      context.Error("expected a record with the strings \"type\" and \"pointJson\"; skipped");
      continue;
    }
    route->_savedPoints.emplace_back(std::move(type->get_ref<std::string&>()),
                                     std::move(fields->get_ref<std::string&>()));
    // Pushed once per kept record, so both lists keep the equal length GetPoints tests for.
    route->m_fileIndices.push_back(i);
  }
  return route;
}

std::string JsonRoute::ToText() const {
  std::string text = "{\"points\": [";
  for (std::size_t i = 0; i < _savedPoints.size(); ++i) {
    text += i == 0 ? "\n  " : ",\n  ";
    text += "{\"type\": " + Quoted(_savedPoints[i].type) +
            ", \"pointJson\": " + Quoted(_savedPoints[i].pointJson) + "}";
  }
  text += _savedPoints.empty() ? "]}\n" : "\n]}\n";
  return text;
}

bool JsonRoute::WriteFile(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << ToText();
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
  // caught by the test below.
  file.close();
  if (!file) {
    engine::Log::Error(path + ": can't write the route file");
    return false;
  }
  return true;
}

}  // namespace Kovrail
