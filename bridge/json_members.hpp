#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorix::bridge {

/// The value of a JSON string, read from its text. Viewing into that text when the
/// string has no escapes, as nearly every string that pages send: a long string is then
/// never copied. Any thread.
class JsonString {
 public:
  /// `quoted`: a well-formed JSON string, quotes included.
  explicit JsonString(std::string_view quoted);

  std::string_view value() const noexcept { return m_owned ? std::string_view(*m_owned) : m_view; }

 private:
  std::string_view m_view;
  std::optional<std::string> m_owned;
};

/// The value of the JSON text `text` when it is one string, else nullopt. Reads it without
/// building a copy beside the one it returns. Any thread.
std::optional<std::string> json_string_value(std::string_view text);

/// Whether the well-formed JSON string `quoted` (quotes included) holds exactly `name`,
/// without decoding a long string that could not.
bool json_string_equals(std::string_view quoted, std::string_view name);

/// The text of a well-formed JSON value with the white space and byte order mark that
/// may surround it taken off, so that its first character tells its type.
std::string_view trimmed_json_value(std::string_view text) noexcept;

/// One member of a JSON object's text: its name as written, quotes included, and the text
/// of its value.
struct JsonMember {
  std::string_view name;
  std::string_view value;
};

/// The string, quotes included, that starts at `start` in well-formed JSON text.
std::string_view json_string_at(std::string_view text, std::size_t start) noexcept;

/// The member of the well-formed JSON object `object` whose name starts at `name_start`.
JsonMember json_member_at(std::string_view object, std::size_t name_start) noexcept;

/// Calls `visit(quoted name, value text)` for each member of the well-formed JSON object
/// `object` (its text starts with "{"), in order, without building any value: reading
/// costs no memory, whatever the object holds. Any thread.
template <class Visit>
void for_each_json_member(std::string_view object, Visit visit);

/// For each of `names` (which need no escaping in JSON), the value text of the last member
/// of that name in the well-formed JSON object `object`: the one that the JSON library
/// keeps when a name is repeated. `found` has one place per name. Any thread.
void find_last_json_members(std::string_view object, std::span<const std::string_view> names,
                            std::span<std::optional<std::string_view>> found);

namespace detail {

/// Walks well-formed JSON text: enough to find where values begin and end.
class JsonWalker {
 public:
  explicit JsonWalker(std::string_view text, std::size_t at = 0) noexcept : m_text(text), m_at(at) {}

  void skip_space() noexcept;
  char peek() const noexcept { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
  void take() noexcept { ++m_at; }
  /// The string at the walker, quotes included.
  std::string_view string() noexcept;
  /// The value at the walker.
  std::string_view value() noexcept;
  /// The member at the walker, up to the end of its value.
  JsonMember member() noexcept;

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

}  // namespace detail

template <class Visit>
void for_each_json_member(std::string_view object, Visit visit) {
  detail::JsonWalker walker(object);
  walker.take();  // "{"
  while (true) {
    walker.skip_space();
    if (walker.peek() == '}') return;
    const auto member = walker.member();
    visit(member.name, member.value);
    walker.skip_space();
    if (walker.peek() == ',') walker.take();
  }
}

}  // namespace quorix::bridge
