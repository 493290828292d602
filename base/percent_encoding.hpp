#pragma once

#include <string>
#include <string_view>

namespace quorix::url {

/// The percent-encode sets of the URL Standard; each includes the ones listed before it
/// except that `special_query` and `path` both build on `query`.
enum class EncodeSet : unsigned char {
  c0_control,     ///< C0 controls and every byte above U+007E
  fragment,       ///< c0_control + space " < > `
  query,          ///< c0_control + space " # < >
  special_query,  ///< query + '
  path,           ///< query + ? ^ ` { }
  userinfo,       ///< path + / : ; = @ [ \ ] |
  component,      ///< userinfo + $ % & + ,
};

/// Whether the byte `c` is percent-encoded in `set`. Every byte of a non-ASCII UTF-8
/// sequence is, in every set.
bool in_encode_set(unsigned char c, EncodeSet set) noexcept;

/// Appends `utf8` to `out`, writing each byte of `set` as "%XX" (upper-case hex).
/// `utf8` must already be scalar values (see utf8::to_scalar_values).
void percent_encode_append(std::string& out, std::string_view utf8, EncodeSet set);

std::string percent_encode(std::string_view utf8, EncodeSet set);

/// Replaces every "%XX" (hex, either case) by its byte; other bytes are kept as they are.
std::string percent_decode(std::string_view input);

}  // namespace quorix::url
