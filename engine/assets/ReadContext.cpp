/*
 * Keeps the current place, the problems and the open references of one read. Scopes push and pop
 * path parts, Error stamps its message with the path at that moment, and DefineObject and
 * RequestObject gather what ResolveReferences joins at the end.
 */
#include "engine/assets/ReadContext.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

ReadContext::Scope::Scope(ReadContext& context, std::string_view key) : m_context(context) {
  // JSON pointer escaping: "~" becomes "~0", "/" becomes "~1".
  std::string escaped;
  for (char c : key) {
    if (c == '~')
      escaped += "~0";
    else if (c == '/')
      escaped += "~1";
    else
      escaped += c;
  }
  m_context.m_path.push_back(std::move(escaped));
}

ReadContext::Scope::Scope(ReadContext& context, std::size_t index) : m_context(context) {
  m_context.m_path.push_back(std::to_string(index));
}

// Removes the last part whatever it is, so scopes must end in the reverse order of their creation,
// as local variables do.
ReadContext::Scope::~Scope() { m_context.m_path.pop_back(); }

std::string ReadContext::Pointer() const {
  if (m_path.empty()) return "/";
  std::string pointer;
  for (const auto& part : m_path) pointer += "/" + part;
  return pointer;
}

void ReadContext::Error(std::string_view reason) {
  std::string message = m_file + ": " + Pointer() + ": " + std::string(reason);
  if (m_logging) Log::Error(message);
  m_errors.push_back(std::move(message));
}

void ReadContext::Refuse(std::string_view reason) {
  Error(reason);
  m_refusals.push_back(m_errors.back());
  if (refusalSink) refusalSink(m_errors.back());
}

// Compares the full text, so it has to be given a message exactly as Errors() holds it.
bool ReadContext::IsRefusal(const std::string& message) const {
  return std::find(m_refusals.begin(), m_refusals.end(), message) != m_refusals.end();
}

void ReadContext::DefineObject(std::int64_t id, Object* object) {
  if (!m_objects.emplace(id, object).second) Error("duplicate id " + std::to_string(id));
}

void ReadContext::RequestObject(std::int64_t id, std::function<void(Object*)> assign) {
  // The place is saved now, because the path will have moved on when the reference is resolved.
  m_pending.push_back({id, Pointer(), std::move(assign)});
}

void ReadContext::ResolveReferences() {
  std::vector<PendingReference> pending;
  // Taking the list out first lets an assign callback request another object without disturbing
  // this loop; such a request waits for the next call.
  pending.swap(m_pending);
  for (auto& reference : pending) {
    auto it = m_objects.find(reference.id);
    if (it == m_objects.end()) {
      std::string message = m_file + ": " + reference.place + ": no object with id " +
                            std::to_string(reference.id) + " in this file";
      if (m_logging) Log::Error(message);
      m_errors.push_back(std::move(message));
      continue;
    }
    reference.assign(it->second);
  }
}

}  // namespace engine
