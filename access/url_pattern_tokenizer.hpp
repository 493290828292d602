#pragma once

#include "base/expected.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::access {

/// Token types of the URL Pattern Standard's tokenizer.
enum class TokenType : unsigned char {
  open,            ///< "{"
  close,           ///< "}"
  regexp,          ///< "(...)"; the value is the text between the parentheses
  name,            ///< ":name"; the value is the name
  character,       ///< any other code point
  escaped_char,    ///< "\x"; the value is the escaped code point
  other_modifier,  ///< "?" or "+"
  asterisk,        ///< "*"
  end,             ///< end of the input
  invalid_char,    ///< what the lenient policy keeps in place of a syntax error
};

struct Token {
  TokenType type;
  std::size_t index;  ///< byte offset of the token's first code point in the input
  std::string value;
};

enum class TokenizePolicy : unsigned char { strict, lenient };

/// The URL Pattern Standard's "tokenize". `input` is scalar-value UTF-8; offsets are in
/// bytes, which the standard's code-point positions map onto one to one. Fails (strict
/// policy only) on a trailing "\", an empty name, and a malformed or non-ASCII regexp
/// group. The list always ends with an `end` token.
Expected<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy);

/// Whether `c` may start (`first`) or continue a group name: the ECMAScript identifier
/// code points.
bool is_valid_name_code_point(char32_t c, bool first) noexcept;

}  // namespace quorix::access
