/*
 * Converts between raw bytes and their "%XX" form. The encoding side asks in_encode_set() about
 * each byte, which combines small predicates so that the larger sets extend the smaller ones.
 * Decoding needs no set: it reverses any well-formed escape.
 */
#include "base/percent_encoding.hpp"

#include <optional>

namespace quorix::url {
namespace {

bool in_query_set(unsigned char c) noexcept {
  return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}

bool in_path_additions(unsigned char c) noexcept {
  return c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
}

bool in_userinfo_additions(unsigned char c) noexcept {
  // The range from "[" to "]" also takes in the backslash between them.
  return c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= ']') || c == '|';
}

bool in_component_additions(unsigned char c) noexcept {
  return c == '$' || c == '%' || c == '&' || c == '+' || c == ',';
}

std::optional<unsigned> hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

bool in_encode_set(unsigned char c, EncodeSet set) noexcept {
  // Settles controls, DEL and non-ASCII bytes for every set, so the cases below deal with
  // printable ASCII alone.
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      // Spelled out because this set has "`" but not "#", so it cannot build on in_query_set().
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::query:
      return in_query_set(c);
    case EncodeSet::special_query:
      return in_query_set(c) || c == '\'';
    case EncodeSet::path:
      return in_query_set(c) || in_path_additions(c);
    case EncodeSet::userinfo:
      return in_query_set(c) || in_path_additions(c) || in_userinfo_additions(c);
    case EncodeSet::component:
      return in_query_set(c) || in_path_additions(c) || in_userinfo_additions(c) || in_component_additions(c);
  }
  return true;
}

void percent_encode_append(std::string& out, std::string_view utf8, EncodeSet set) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_encode_set(c, set)) {
      out.push_back('%');
      // The high four bits come first: 0xE9 gives "%E9".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
}

std::string percent_encode(std::string_view utf8, EncodeSet set) {
  std::string out;
  out.reserve(utf8.size());
  percent_encode_append(out, utf8, set);
  return out;
}

// Makes one pass and never rescans its output: "%2541" becomes "%41", not "A".
std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // An escape needs two more bytes, so a "%" nearer the end is copied as it is, as is one
    // followed by a non-hex character.
    if (input[i] == '%' && i + 2 < input.size()) {
      const auto high = hex_value(input[i + 1]);
      const auto low = hex_value(input[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>((*high << 4) | *low));
        i += 2;
        continue;
      }
    }
    out.push_back(input[i]);
  }
  return out;
}

}  // namespace quorix::url
