#include "bridge/json_deferred_member.hpp"

#include <string>
#include <utility>

#include "bridge/json_syntax.hpp"

namespace quorix::bridge {
namespace {

using Json = nlohmann::json;

/// Builds the value as the library's own tree builder does, but passes it nothing of the
/// deferred member's value except one null in its place.
class DeferringReader {
 public:
  DeferringReader(Json& root, std::string_view member) : m_tree(root, false), m_member(member) {}

  bool null() { return scalar([&] { return m_tree.null(); }); }
  bool boolean(bool value) { return scalar([&] { return m_tree.boolean(value); }); }
  bool number_integer(Json::number_integer_t value) { return scalar([&] { return m_tree.number_integer(value); }); }
  bool number_unsigned(Json::number_unsigned_t value) { return scalar([&] { return m_tree.number_unsigned(value); }); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return scalar([&] { return m_tree.number_float(value, text); });
  }
  bool string(Json::string_t& value) { return scalar([&] { return m_tree.string(value); }); }
  bool binary(Json::binary_t& value) { return scalar([&] { return m_tree.binary(value); }); }

  bool start_object(std::size_t size) { return open([&] { return m_tree.start_object(size); }); }
  bool start_array(std::size_t size) { return open([&] { return m_tree.start_array(size); }); }
  bool end_object() { return close([&] { return m_tree.end_object(); }); }
  bool end_array() { return close([&] { return m_tree.end_array(); }); }

  bool key(Json::string_t& name) {
    if (m_skipped_depth) return true;
    // Depth 1: a member of the top-level object.
    m_deferring_next = m_depth == 1 && name == m_member;
    if (m_deferring_next) m_seen = true;
    return m_tree.key(name);
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    m_error = error.what();
    return false;
  }

  const std::optional<std::string>& error() const noexcept { return m_error; }
  bool seen() const noexcept { return m_seen; }

 private:
  template <class Event>
  bool scalar(Event event) {
    if (m_skipped_depth) return true;
    if (take_deferred()) return m_tree.null();
    return event();
  }
  template <class Event>
  bool open(Event event) {
    ++m_depth;
    if (m_skipped_depth) return true;
    if (take_deferred()) {
      m_skipped_depth = m_depth;
      return m_tree.null();
    }
    return event();
  }
  template <class Event>
  bool close(Event event) {
    const auto depth = m_depth--;
    if (m_skipped_depth) {
      if (*m_skipped_depth == depth) m_skipped_depth.reset();
      return true;
    }
    return event();
  }
  /// Whether this value is the deferred member's; it is then the only one.
  bool take_deferred() noexcept { return std::exchange(m_deferring_next, false); }

  nlohmann::detail::json_sax_dom_parser<Json> m_tree;
  std::string_view m_member;
  std::size_t m_depth = 0;
  std::optional<std::size_t> m_skipped_depth;
  bool m_deferring_next = false;
  bool m_seen = false;
  std::optional<std::string> m_error;
};

/// Walks well-formed JSON text: enough to find where values begin and end.
class Walker {
 public:
  explicit Walker(std::string_view text) : m_text(text) {}

  void skip_space() noexcept {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r')) ++m_at;
  }
  char peek() const noexcept { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
  void take() noexcept { ++m_at; }

  /// The string at the walker, quotes included.
  std::string_view string() noexcept {
    const auto start = m_at++;
    while (m_text[m_at] != '"') m_at += m_text[m_at] == '\\' ? 2 : 1;
    ++m_at;
    return m_text.substr(start, m_at - start);
  }

  /// The value at the walker.
  std::string_view value() noexcept {
    const auto start = m_at;
    if (peek() == '"') return string();
    if (peek() != '{' && peek() != '[') {
      while (m_at < m_text.size() && !is_value_end(m_text[m_at])) ++m_at;
      return m_text.substr(start, m_at - start);
    }
    std::size_t depth = 0;
    do {
      const char c = peek();
      if (c == '"') {
        string();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++m_at;
    } while (depth > 0);
    return m_text.substr(start, m_at - start);
  }

 private:
  static bool is_value_end(char c) noexcept {
    return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

/// Whether a member's quoted key text names `member`.
bool names_member(std::string_view quoted, std::string_view member) {
  if (quoted.find('\\') == std::string_view::npos) return quoted.substr(1, quoted.size() - 2) == member;
  return Json::parse(quoted).get_ref<const std::string&>() == member;
}

/// Calls `visit(value text)` for each value of the top-level member `member` in
/// well-formed JSON text, in order; for none when the top-level value is no object.
template <class Visit>
void for_each_value_of(std::string_view text, std::string_view member, Visit visit) {
  // The reader skips a byte order mark before the value, as the library does.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Walker walker(text);
  walker.skip_space();
  if (walker.peek() != '{') return;
  walker.take();
  while (true) {
    walker.skip_space();
    if (walker.peek() == '}') return;
    const auto name = walker.string();
    walker.skip_space();
    walker.take();  // ":"
    walker.skip_space();
    const auto value = walker.value();
    if (names_member(name, member)) visit(value);
    walker.skip_space();
    if (walker.peek() == ',') walker.take();
  }
}

/// Reads plainly well-formed `text` (see `is_plainly_well_formed`) without lexing the
/// deferred member's values: the library parses a copy of the rest, with null in their
/// places, which is what the deferring reader builds.
JsonWithDeferredMember parse_plain(std::string_view text, std::string_view member) {
  JsonWithDeferredMember result;
  std::string rest;
  std::size_t copied = 0;
  for_each_value_of(text, member, [&](std::string_view value) {
    const auto start = static_cast<std::size_t>(value.data() - text.data());
    rest.append(text.substr(copied, start - copied)).append("null");
    copied = start + value.size();
    result.member_text = value;
  });
  if (!result.member_text) {
    result.value = Json::parse(text);
    return result;
  }
  rest.append(text.substr(copied));
  result.value = Json::parse(rest);
  return result;
}

}  // namespace

Expected<JsonWithDeferredMember> parse_deferring_member(std::string_view text, std::string_view member) {
  if (is_plainly_well_formed(text)) return parse_plain(text, member);
  JsonWithDeferredMember result;
  DeferringReader reader(result.value, member);
  Json::sax_parse(text, &reader);
  if (reader.error()) return fail(*reader.error());
  if (reader.seen()) for_each_value_of(text, member, [&](std::string_view value) { result.member_text = value; });
  return result;
}

}  // namespace quorix::bridge
