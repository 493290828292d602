#include "bridge/json_members.hpp"

#include <nlohmann/json.hpp>

#include "bridge/json_events.hpp"

namespace quorix::bridge {
namespace {

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Takes the value of a JSON text that is one string, moving it out of the library's
/// reader, which would otherwise copy it into a tree.
struct StringReader : UniformJsonEvents<false> {
  bool string(Json::string_t& text) {
    value = std::move(text);
    return true;
  }

  std::optional<std::string> value;
};

/// The longest text of a JSON string that can hold a value of `length` bytes: each byte
/// written as a six-character escape, and the quotes.
std::size_t longest_text_of(std::size_t length) noexcept { return 6 * length + 2; }

}  // namespace

std::optional<std::string> json_string_value(std::string_view text) {
  StringReader reader;
  // A NUL ends the library's input; after a string it is not part of one.
  if (!nlohmann::json::sax_parse(text, &reader) || text.find('\0') != std::string_view::npos) return std::nullopt;
  return std::move(reader.value);
}

JsonString::JsonString(std::string_view quoted) {
  const auto inner = quoted.substr(1, quoted.size() - 2);
  if (inner.find('\\') == std::string_view::npos)
    m_view = inner;
  else
    m_owned = json_string_value(quoted).value();
}

bool json_string_equals(std::string_view quoted, std::string_view name) {
  if (quoted.size() > longest_text_of(name.size())) return false;
  return JsonString(quoted).value() == name;
}

std::string_view trimmed_json_value(std::string_view text) noexcept {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view json_string_at(std::string_view text, std::size_t start) noexcept {
  return detail::JsonWalker(text, start).string();
}

JsonMember json_member_at(std::string_view object, std::size_t name_start) noexcept {
  return detail::JsonWalker(object, name_start).member();
}

void find_last_json_members(std::string_view object, std::span<const std::string_view> names,
                            std::span<std::optional<std::string_view>> found) {
  for_each_json_member(object, [&](std::string_view name, std::string_view value) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (json_string_equals(name, names[i])) found[i] = value;
    }
  });
}

namespace detail {

void JsonWalker::skip_space() noexcept {
  while (m_at < m_text.size() && is_space(m_text[m_at])) ++m_at;
}

std::string_view JsonWalker::string() noexcept {
  const auto start = m_at;
  // The closing quote is the first one after the opening that no backslash escapes: one
  // after an odd run of backslashes is escaped.
  while (true) {
    m_at = m_text.find('"', m_at + 1);
    auto backslashes = m_at;
    while (m_text[backslashes - 1] == '\\') --backslashes;
    if ((m_at - backslashes) % 2 == 0) break;
  }
  ++m_at;
  return m_text.substr(start, m_at - start);
}

std::string_view JsonWalker::value() noexcept {
  const auto start = m_at;
  if (peek() == '"') return string();
  if (peek() != '{' && peek() != '[') {
    while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '}' && m_text[m_at] != ']' &&
           !is_space(m_text[m_at])) {
      ++m_at;
    }
    return m_text.substr(start, m_at - start);
  }
  // A container: up to the bracket that closes it, passing over strings whole.
  std::size_t depth = 0;
  while (true) {
    const char c = m_text[m_at];
    if (c == '"') {
      string();
      continue;
    }
    ++m_at;
    if (c == '{' || c == '[')
      ++depth;
    else if ((c == '}' || c == ']') && --depth == 0)
      break;
  }
  return m_text.substr(start, m_at - start);
}

JsonMember JsonWalker::member() noexcept {
  const auto name = string();
  skip_space();
  take();  // ":"
  skip_space();
  return {.name = name, .value = value()};
}

}  // namespace detail
}  // namespace quorix::bridge
