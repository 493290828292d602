/*
 * Holds the text rules for HTTP headers and media types, and the header list built on them. Field
 * names are compared with only ASCII letters folded, and lookups scan the list from the front, so
 * the earliest of several equal names wins. Media types are checked by a small reader that moves
 * one position forward through the text and never back.
 */
#include "bridge/http.hpp"

#include <algorithm>

namespace quorix::bridge {
namespace {

char ascii_lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_token_char(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool is_whitespace(char c) noexcept { return c == ' ' || c == '\t'; }

/// Reads the media-type grammar from the front of a text, one piece at a time.
class MediaTypeReader {
 public:
  explicit MediaTypeReader(std::string_view text) : m_text(text) {}

  bool at_end() const noexcept { return m_pos == m_text.size(); }
  bool peek(char c) const noexcept { return !at_end() && m_text[m_pos] == c; }
  bool take(char c) noexcept {
    if (!peek(c)) return false;
    ++m_pos;
    return true;
  }
  void skip_whitespace() noexcept {
    while (!at_end() && is_whitespace(m_text[m_pos])) ++m_pos;
  }
  // Takes the longest run of token characters; false means that there was none and the position
  // has not moved.
  bool token() noexcept {
    const auto start = m_pos;
    while (!at_end() && is_token_char(m_text[m_pos])) ++m_pos;
    return m_pos > start;
  }
  /// A quoted string: visible ASCII, space and tab, with backslash escapes.
  bool quoted_string() noexcept {
    if (!take('"')) return false;
    while (!at_end()) {
      const char c = m_text[m_pos++];
      if (c == '"') return true;
      if (c == '\\') {
        if (at_end()) return false;
        // Skips the escaped character, so in "a\"b" the middle quote does not end the string.
        ++m_pos;
      }
    }
    return false;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
  // The form with both end iterators also compares lengths, so a mere prefix is not equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_valid_header_name(std::string_view name) noexcept {
  return !name.empty() && std::all_of(name.begin(), name.end(), is_token_char);
}

bool is_valid_header_value(std::string_view value) noexcept {
  // The explicit length keeps the NUL in the set; without it the literal would be cut after CR and
  // LF.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool is_readable_header_value(std::string_view value) noexcept {
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

bool is_valid_media_type(std::string_view value) noexcept {
  // Callers pass readable values only, so every byte here is a tab or visible ASCII.
  MediaTypeReader reader(value);
  reader.skip_whitespace();
  if (!reader.token() || !reader.take('/') || !reader.token()) return false;
  reader.skip_whitespace();
  while (reader.take(';')) {
    reader.skip_whitespace();
    // An empty parameter (";;" or a trailing ";") is allowed.
    if (reader.peek(';') || reader.at_end()) continue;
    if (!reader.token() || !reader.take('=')) return false;
    // A token cannot be empty but a quoted string can: a/b;c= is refused, a/b;c="" is accepted.
    if (!(reader.peek('"') ? reader.quoted_string() : reader.token())) return false;
    reader.skip_whitespace();
  }
  // Text left over makes the value invalid: "text/html x" stops at the x.
  return reader.at_end();
}

std::optional<std::string_view> HeaderMap::find(std::string_view name) const noexcept {
  for (const auto& [field, value] : m_entries) {
    // The view points into the stored entry, so it must not be used after the field is replaced.
    if (header_name_equals(field, name)) return std::string_view(value);
  }
  return std::nullopt;
}

void HeaderMap::set(std::string name, std::string value) {
  // The erasure compares against `name`, so it has to come before the move. The new field goes to
  // the end, not to the old one's place.
  std::erase_if(m_entries, [&](const Entry& entry) { return header_name_equals(entry.first, name); });
  m_entries.emplace_back(std::move(name), std::move(value));
}

void HeaderMap::append(std::string name, std::string value) {
  m_entries.emplace_back(std::move(name), std::move(value));
}

}  // namespace quorix::bridge
