#pragma once

#include <string>
#include <string_view>

namespace quorix::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

/// Decodes the code point that starts at `pos` and advances `pos` past it, as the
/// Encoding Standard's UTF-8 decoder does: an ill-formed sequence yields U+FFFD and
/// consumes only its maximal valid prefix, so decoding never stalls and never reads
/// past the end. Precondition: pos < text.size().
char32_t decode_next(std::string_view text, std::size_t& pos) noexcept;

/// Appends the UTF-8 encoding of `code_point` (surrogates become U+FFFD).
void append(std::string& out, char32_t code_point);

/// `text` with every ill-formed sequence replaced by U+FFFD: the scalar value string
/// that a web view would hand over for the same bytes.
std::string to_scalar_values(std::string_view text);
/// The same, handing `text` itself back when it is all ASCII, as it usually is.
std::string to_scalar_values(std::string&& text);

/// Decodes the whole of `text` (ill-formed sequences become U+FFFD).
std::u32string decode(std::string_view text);

/// Encodes code points as UTF-8.
std::string encode(std::u32string_view code_points);

}  // namespace quorix::utf8
