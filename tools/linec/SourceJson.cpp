#include "tools/linec/SourceJson.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace linec {

namespace {

// Walks the text counting the line breaks consumed so far. The JSON lexer reads a value's
// first character before it reports the value, so the count names the line a value starts
// on (a number is reported after the character that ends it: keys carry its line instead).
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* at, int* line) : m_at(at), m_line(line) {}
  reference operator*() const { return *m_at; }
  CountingIterator& operator++() {
    if (*m_at == '\n') ++*m_line;
    ++m_at;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }
  bool operator!=(const CountingIterator& other) const { return m_at != other.m_at; }

 private:
  const char* m_at = nullptr;
  int* m_line = nullptr;
};

}  // namespace

// Builds the document from the parser's events and notes each value's line by its pointer.
class SourceJsonBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  SourceJsonBuilder(SourceJson& target, const int& line) : m_target(target), m_line(line) {}

  bool null() override { return Value(nullptr); }
  bool boolean(bool value) override { return Value(value); }
  bool number_integer(number_integer_t value) override { return Value(value); }
  bool number_unsigned(number_unsigned_t value) override { return Value(value); }
  bool number_float(number_float_t value, const string_t&) override { return Value(value); }
  bool string(string_t& value) override { return Value(value); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
  bool key(string_t& name) override {
    m_key = name;
    m_keyLine = m_line;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& failure) override {
    m_error = std::string("not JSON: ") + failure.what();
    return false;
  }
  const std::string& Error() const { return m_error; }

 private:
  struct Open_ {
    nlohmann::json* value;
    std::string pointer;
  };

  // Where the next value goes, and its pointer.
  nlohmann::json* Slot(std::string& pointer, bool primitive) {
    if (m_stack.empty()) {
      pointer = "";
      m_target.m_lines[pointer] = m_line;
      return &m_target.m_root;
    }
    Open_& parent = m_stack.back();
    nlohmann::json* slot = nullptr;
    if (parent.value->is_object()) {
      pointer = parent.pointer + "/" + Escape(m_key);
      slot = &(*parent.value)[m_key];
      m_target.m_lines[pointer] = m_keyLine;
    } else {
      pointer = parent.pointer + "/" + std::to_string(parent.value->size());
      parent.value->push_back(nullptr);
      slot = &parent.value->back();
      // A number in a list is reported after the character that ends it, which may be the
      // line break; the list's own line is a safe stand-in for such values.
      m_target.m_lines[pointer] = primitive ? m_target.m_lines[parent.pointer] : m_line;
    }
    return slot;
  }
  template <class T>
  bool Value(T&& value) {
    std::string pointer;
    *Slot(pointer, true) = std::forward<T>(value);
    return true;
  }
  bool Open(nlohmann::json empty) {
    if (m_stack.size() >= static_cast<std::size_t>(SourceJson::kMaxDepth)) {
      m_error = "nested deeper than " + std::to_string(SourceJson::kMaxDepth) + " levels";
      return false;
    }
    std::string pointer;
    nlohmann::json* slot = Slot(pointer, false);
    *slot = std::move(empty);
    m_stack.push_back({slot, pointer});
    return true;
  }
  bool Close() {
    m_stack.pop_back();
    return true;
  }
  static std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
    return out;
  }

  SourceJson& m_target;
  const int& m_line;
  std::string m_key;
  int m_keyLine = 1;
  std::vector<Open_> m_stack;
  std::string m_error;
};

bool SourceJson::Parse(std::string_view text, std::string& error) {
  m_root = nullptr;
  m_lines.clear();
  if (text.size() > kMaxBytes) {
    error = "line 1: the description holds " + std::to_string(text.size()) +
            " bytes, more than the " + std::to_string(kMaxBytes >> 20) + " MiB a line needs";
    return false;
  }
  int line = 1;
  SourceJsonBuilder builder(*this, line);
  CountingIterator first(text.data(), &line);
  CountingIterator last(text.data() + text.size(), &line);
  if (!nlohmann::json::sax_parse(first, last, &builder)) {
    error = "line " + std::to_string(line) + ": " + builder.Error();
    return false;
  }
  return true;
}

int SourceJson::LineOf(const nlohmann::json::json_pointer& pointer) const {
  nlohmann::json::json_pointer at = pointer;
  for (;;) {
    auto found = m_lines.find(at.to_string());
    if (found != m_lines.end()) return found->second;
    if (at.empty()) return 1;
    at = at.parent_pointer();
  }
}

}  // namespace linec
