#include "bridge/posted_string.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

#include "bridge/json_members.hpp"

namespace quorix::bridge {
namespace {

/// The length of "\uXXXX".
constexpr std::size_t kUnicodeEscapeLength = 6;

/// The value of one hexadecimal digit, or nullopt.
std::optional<int> hex_digit_value(char digit) noexcept {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return std::nullopt;
}

/// The UTF-16 unit of the "\uXXXX" escape at `at`, or nullopt when there is none.
std::optional<char16_t> unicode_escape_at(std::string_view text, std::size_t at) noexcept {
  if (at + kUnicodeEscapeLength > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  char16_t unit = 0;
  for (std::size_t i = at + 2; i < at + kUnicodeEscapeLength; ++i) {
    const auto value = hex_digit_value(text[i]);
    if (!value) return std::nullopt;
    unit = static_cast<char16_t>(unit * 16 + *value);
  }
  return unit;
}

bool is_high_surrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// Writes every escaped surrogate without its pair in `json` as "\ufffd", in place (the
/// same length): the JSON library refuses such an escape, which JSON.stringify writes for
/// a string that holds one. Escapes appear only inside strings, so looking at each
/// backslash in turn, and skipping what it escapes, finds them all.
void replace_unpaired_surrogate_escapes(std::string& json) noexcept {
  std::size_t at = json.find('\\');
  while (at != std::string::npos && at + 1 < json.size()) {
    const auto unit = unicode_escape_at(json, at);
    if (!unit) {
      at = json.find('\\', at + 2);
      continue;
    }
    const auto next = unicode_escape_at(json, at + kUnicodeEscapeLength);
    if (is_high_surrogate(*unit) && next && is_low_surrogate(*next)) {
      at = json.find('\\', at + 2 * kUnicodeEscapeLength);
      continue;
    }
    if (is_high_surrogate(*unit) || is_low_surrogate(*unit)) json.replace(at + 2, 4, "fffd");
    at = json.find('\\', at + kUnicodeEscapeLength);
  }
}

}  // namespace

std::optional<std::string> posted_string_from_json(std::string json) {
  replace_unpaired_surrogate_escapes(json);
  return json_string_value(json);
}

}  // namespace quorix::bridge
