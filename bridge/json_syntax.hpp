#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::bridge {

/// Why `text` is not one JSON text, in the words of nlohmann::json::parse's exception
/// (for example "[json.exception.parse_error.101] parse error at line 1, column 2: ...");
/// nullopt when it is one. Reads the text without building its value, so checking a
/// body costs a fraction of parsing it. Any thread.
std::optional<std::string> json_syntax_error(std::string_view text);

/// Whether `text` is plainly one JSON text that nlohmann::json::parse accepts, read in one
/// fast pass: the common texts that pages send. False for every malformed text, and for
/// the well-formed ones it is not sure of (numbers that might not fit a double, very deep
/// nesting), which `json_syntax_error`
/// leaves to the library. Any thread.
bool is_plainly_well_formed(std::string_view text) noexcept;

}  // namespace quorix::bridge
