#include "bridge/script_builder.hpp"

#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORIX_SCAN_SSE2 1
#endif

namespace quorix::bridge {
namespace {

/// Each byte's decimal digits, so a byte array is written without any division.
struct ByteDigits {
  std::array<char, 3> digits{};
  std::uint8_t length = 0;
};

constexpr std::array<ByteDigits, 256> make_byte_digits() {
  std::array<ByteDigits, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    auto& entry = table[value];
    if (value >= 100) entry.digits[entry.length++] = static_cast<char>('0' + value / 100);
    if (value >= 10) entry.digits[entry.length++] = static_cast<char>('0' + value / 10 % 10);
    entry.digits[entry.length++] = static_cast<char>('0' + value % 10);
  }
  return table;
}

constexpr auto kByteDigits = make_byte_digits();

/// The bytes that cannot stand as they are inside a single-quoted script string: its
/// quote, the escape character, and the line breaks that would end the script line
/// (JSON texts may hold them as whitespace between tokens).
bool is_special(char c) noexcept { return c == '\\' || c == '\'' || c == '\n' || c == '\r'; }

/// What follows the backslash that escapes `special`.
char escape_letter(char special) noexcept {
  if (special == '\n') return 'n';
  if (special == '\r') return 'r';
  return special;
}

/// Finds the bytes that quoting escapes, 64 at a time where the processor allows:
/// quoting is on the path of every large reply, and most of a reply needs no escape.
class SpecialScanner {
 public:
#ifdef QUORIX_SCAN_SSE2
  static constexpr std::size_t kBlock = 64;

  /// One bit for each of the kBlock bytes at `block`, set where the byte is special.
  static std::uint64_t block_mask(const char* block) noexcept {
    const __m128i a = specials(block), b = specials(block + 16), c = specials(block + 32), d = specials(block + 48);
    // Most blocks hold no special byte: one test rules them out.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) return 0;
    return lanes(a) | lanes(b) << 16 | lanes(c) << 32 | lanes(d) << 48;
  }
#else
  static constexpr std::size_t kBlock = 1;

  static std::uint64_t block_mask(const char* block) noexcept { return is_special(*block) ? 1 : 0; }
#endif

  static std::size_t count(const char* position, const char* end) noexcept {
    std::size_t specials = 0;
    for (; static_cast<std::size_t>(end - position) >= kBlock; position += kBlock) {
      specials += static_cast<std::size_t>(std::popcount(block_mask(position)));
    }
    for (; position < end; ++position) specials += is_special(*position) ? 1 : 0;
    return specials;
  }

  /// Calls `on_special` with each special byte between `position` and `end`, in order.
  template <class OnSpecial>
  static void each(const char* position, const char* end, OnSpecial&& on_special) {
    for (; static_cast<std::size_t>(end - position) >= kBlock; position += kBlock) {
      for (auto mask = block_mask(position); mask != 0; mask &= mask - 1) {
        on_special(position + std::countr_zero(mask));
      }
    }
    for (; position < end; ++position) {
      if (is_special(*position)) on_special(position);
    }
  }

 private:
#ifdef QUORIX_SCAN_SSE2
  static __m128i specials(const char* lane) noexcept {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane));
    const __m128i quoting =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
    const __m128i line_breaks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    return _mm_or_si128(quoting, line_breaks);
  }
  static std::uint64_t lanes(__m128i special) noexcept {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(special));
  }
#endif
};

std::size_t quoted_size(std::string_view text) noexcept {
  return text.size() + SpecialScanner::count(text.data(), text.data() + text.size());
}

std::size_t decimal_size(std::uint64_t number) noexcept {
  std::size_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

void append_number(std::string& out, std::uint64_t number) {
  std::array<char, 20> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), end);
}

void append_quoted(std::string& out, std::string_view text) {
  // The runs between escapes are appended whole; the text is scanned once.
  const char* run = text.data();
  SpecialScanner::each(text.data(), text.data() + text.size(), [&](const char* special) {
    out.append(run, special);
    out += '\\';
    out += escape_letter(*special);
    run = special + 1;
  });
  out.append(run, text.data() + text.size());
}

void append_byte_array(std::string& out, std::string_view bytes) {
  // Digits are gathered in a small buffer and appended a chunk at a time.
  std::array<char, 1024> chunk{};
  std::size_t used = 0;
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (used > chunk.size() - 4) {
      out.append(chunk.data(), used);
      used = 0;
    }
    if (i > 0) chunk[used++] = ',';
    const auto& entry = kByteDigits[static_cast<unsigned char>(bytes[i])];
    std::memcpy(chunk.data() + used, entry.digits.data(), entry.length);
    used += entry.length;
  }
  out.append(chunk.data(), used);
  out += ']';
}

}  // namespace

std::size_t byte_array_size(std::string_view bytes) noexcept {
  std::size_t size = 2 + (bytes.empty() ? 0 : bytes.size() - 1);
  for (const char byte : bytes) size += kByteDigits[static_cast<unsigned char>(byte)].length;
  return size;
}

ScriptBuilder& ScriptBuilder::add(Part part) noexcept {
  assert(m_count < kMaxParts && "a reply script has more parts than any script the bridge builds");
  if (m_count < kMaxParts) m_parts[m_count++] = part;
  return *this;
}

std::string ScriptBuilder::build() const {
  std::size_t size = 0;
  for (std::size_t i = 0; i < m_count; ++i) {
    const auto& part = m_parts[i];
    switch (part.kind) {
      case Kind::text: size += part.data.size(); break;
      case Kind::number: size += decimal_size(part.number); break;
      case Kind::quoted: size += quoted_size(part.data); break;
      case Kind::byte_array: size += byte_array_size(part.data); break;
    }
  }

  // Reserved, not resized: appending into the capacity writes each byte once, where
  // resizing would first fill the whole buffer with zeros.
  std::string script;
  script.reserve(size);
  for (std::size_t i = 0; i < m_count; ++i) {
    const auto& part = m_parts[i];
    switch (part.kind) {
      case Kind::text: script.append(part.data); break;
      case Kind::number: append_number(script, part.number); break;
      case Kind::quoted: append_quoted(script, part.data); break;
      case Kind::byte_array: append_byte_array(script, part.data); break;
    }
  }
  assert(script.size() == size);
  return script;
}

}  // namespace quorix::bridge
