#pragma once
// Character-level pieces of the regexp parser: escapes, class escapes and "v"-flag
// character classes. Internal to regexp_parser.cpp and regexp_charset.cpp.

#include "access/regexp_ast.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorix::access::regexp {

/// A read position in a regexp source.
struct Cursor {
  std::string_view source;
  std::size_t pos = 0;
  int class_depth = 0;  ///< nesting of "[" being parsed

  bool at_end() const { return pos >= source.size(); }
  char peek(std::size_t ahead = 0) const { return pos + ahead < source.size() ? source[pos + ahead] : '\0'; }
  bool eat(char c) {
    if (at_end() || source[pos] != c) return false;
    ++pos;
    return true;
  }
  bool eat(std::string_view text) {
    if (source.substr(pos, text.size()) != text) return false;
    pos += text.size();
    return true;
  }
};

/// The set of a single code point (empty for non-ASCII, see regexp_ast.hpp).
CharSet single(char32_t c);

/// After "\": "d", "D", "w", "W", "s", "S", "p{...}" or "P{...}" as a set, or nullopt
/// (cursor unmoved) when the escape is not a class escape.
Expected<std::optional<CharSet>> parse_class_escape(Cursor& cursor);

/// After "\": a CharacterEscape (control, "\cX", "\0", hex and Unicode escapes, or an
/// escaped syntax character; in a class also the reserved punctuators and "\b").
Expected<char32_t> parse_character_escape(Cursor& cursor, bool in_class);

/// After "[": a "v"-flag class up to and including its "]".
Expected<CharSet> parse_class(Cursor& cursor);

}  // namespace quorix::access::regexp
