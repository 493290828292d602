#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::url {

/// Punycode (RFC 3492) for one domain label, without the "xn--" prefix.
/// Encoding fails only on arithmetic overflow, which needs labels far longer than any
/// host; decoding fails on characters outside [a-zA-Z0-9-], truncated digits, overflow,
/// or a result outside the Unicode scalar values.
/// Both take time quadratic in the label length, as the algorithm does; callers bound
/// the length of the labels they pass.
std::optional<std::string> punycode_encode(std::u32string_view label);
std::optional<std::u32string> punycode_decode(std::string_view label);

}  // namespace quorix::url
