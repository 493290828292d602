/*
 * Converts between UTF-8 and code points, replacing whatever is ill-formed with U+FFFD.
 * decode_next() and append() do the work for one code point, and the whole-string functions loop
 * over them. to_scalar_values() first measures the ASCII prefix, so that decoding starts only at
 * the first byte that needs it.
 */
#include "base/utf8.hpp"

namespace quorix::utf8 {

// Takes the payload bits of the lead byte, then shifts in six bits from each continuation byte. E2
// 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
char32_t decode_next(std::string_view text, std::size_t& pos) noexcept {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int needed = 0;
  char32_t code_point = 0;
  // The range allowed for the next byte. Some lead bytes narrow it for the second byte only, so
  // the loop resets it after each one.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // C0 and C1 could only begin overlong forms, so they fall through to the replacement.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 and ED narrow the second byte to exclude overlong forms and surrogates.
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    needed = 2;
    code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 needs 0x90 or more to exclude overlong forms; F4 stops at 0x8F to stay within U+10FFFF.
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
    code_point = lead & 0x07u;
  } else {
    return kReplacement;
  }
  for (; needed > 0; --needed) {
    if (pos >= text.size()) return kReplacement;
    const auto next = static_cast<unsigned char>(text[pos]);
    // `pos` stays on the offending byte: E2 82 41 gives U+FFFD, and the next call returns "A".
    if (next < lower || next > upper) return kReplacement;  // the byte starts the next item
    lower = 0x80;
    upper = 0xBF;
    code_point = (code_point << 6) | (next & 0x3Fu);
    ++pos;
  }
  return code_point;
}

void append(std::string& out, char32_t code_point) {
  // Values above U+10FFFF are replaced too, so the output is always well-formed.
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) code_point = kReplacement;
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

namespace {

/// How many bytes at the start of `text` are ASCII.
std::size_t ascii_prefix(std::string_view text) noexcept {
  std::size_t pos = 0;
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

/// `text` as scalar values, its first `ascii` bytes known to be ASCII: those are kept
/// as they are without decoding.
std::string scalar_values(std::string_view text, std::size_t ascii) {
  std::string out;
  // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  out.append(text.substr(0, ascii));
  std::size_t pos = ascii;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t code_point = decode_next(text, pos);
    // A well-formed U+FFFD re-encodes to the same bytes, so every replacement can be
    // written fresh.
    if (code_point == kReplacement) {
      append(out, code_point);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace

std::string to_scalar_values(std::string&& text) {
  const auto ascii = ascii_prefix(text);
  // Moving reuses the caller's buffer; the string_view overload has to copy even pure ASCII.
  if (ascii == text.size()) return std::move(text);
  return scalar_values(text, ascii);
}

std::string to_scalar_values(std::string_view text) { return scalar_values(text, ascii_prefix(text)); }

std::u32string decode(std::string_view text) {
  std::u32string out;
  // Enough for any input, since each code point consumes at least one byte.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(decode_next(text, pos));
  return out;
}

std::string encode(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t code_point : code_points) append(out, code_point);
  return out;
}

}  // namespace quorix::utf8
