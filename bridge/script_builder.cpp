#include "bridge/script_builder.hpp"

#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORIX_QUOTING_SSE2 1
#endif

namespace quorix::bridge {
namespace {

// Quoting for a single-quoted script string. It is on the path of every large reply, so
// both the measuring and the writing look at 64 bytes at a time where the processor
// allows.

bool is_special(char c) noexcept { return c == '\\' || c == '\'' || c == '\n' || c == '\r'; }

/// What follows the backslash that escapes `special`.
char escape_letter(char special) noexcept {
  if (special == '\n') return 'n';
  if (special == '\r') return 'r';
  return special;
}

char* write_escaped(char* out, char c) noexcept {
  if (is_special(c)) {
    *out++ = '\\';
    c = escape_letter(c);
  }
  *out++ = c;
  return out;
}

#ifdef QUORIX_QUOTING_SSE2

/// 64 bytes of text, loaded once, with the positions of their special bytes.
class Block {
 public:
  explicit Block(const char* text) noexcept {
    for (int lane = 0; lane < 4; ++lane) {
      m_bytes[lane] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * lane));
      m_special[lane] = specials(m_bytes[lane]);
    }
  }

  /// Whether any byte is special: one test for the common case.
  bool any() const noexcept {
    const __m128i all = _mm_or_si128(_mm_or_si128(m_special[0], m_special[1]), _mm_or_si128(m_special[2], m_special[3]));
    return _mm_movemask_epi8(all) != 0;
  }

  /// One bit per byte, set where the byte is special.
  std::uint64_t mask() const noexcept {
    std::uint64_t bits = 0;
    for (int lane = 0; lane < 4; ++lane) {
      bits |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(m_special[lane]))} << (16 * lane);
    }
    return bits;
  }

  void store(char* out) const noexcept {
    for (int lane = 0; lane < 4; ++lane) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * lane), m_bytes[lane]);
  }

 private:
  static __m128i specials(__m128i bytes) noexcept {
    const __m128i quoting =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
    const __m128i line_breaks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    return _mm_or_si128(quoting, line_breaks);
  }

  __m128i m_bytes[4];
  __m128i m_special[4];
};

constexpr std::ptrdiff_t kBlock = 64;

/// Copies the 64 bytes at `from` to `out`.
void copy_block(char* out, const char* from) noexcept {
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * lane));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * lane), bytes);
  }
}

#endif

/// The length of `text` once quoted.
std::size_t quoted_size(std::string_view text) noexcept {
  const char* position = text.data();
  const char* const end = position + text.size();
  std::size_t size = text.size();
#ifdef QUORIX_QUOTING_SSE2
  for (; end - position >= kBlock; position += kBlock) {
    // Counting bits can be a library call on the baseline instruction set; most blocks
    // have none to count.
    if (const Block block(position); block.any()) size += static_cast<std::size_t>(std::popcount(block.mask()));
  }
#endif
  for (; position < end; ++position) size += is_special(*position) ? 1 : 0;
  return size;
}

/// Appends `text` quoted to `out`. Nothing is reallocated when `out` has reserved room
/// for quoted_size(text) more bytes.
void append_quoted(std::string& out, std::string_view text) {
  // The quoted text is written into a small buffer that stays in the processor's cache
  // and is appended a chunk at a time: the script is written once, in order, and its
  // memory is never filled beforehand.
  std::array<char, 8192> chunk;
  char* write = chunk.data();
  // Room for the most one block can write: 128 bytes, and the 64 of a run's last copy.
  constexpr std::ptrdiff_t kHeadroom = 256;
  const auto flush = [&] {
    out.append(chunk.data(), write);
    write = chunk.data();
  };

  const char* position = text.data();
  const char* const end = position + text.size();
#ifdef QUORIX_QUOTING_SSE2
  // Runs are copied 64 bytes at a time, which may write past the end of a run; the
  // following writes replace those bytes. Keeping two blocks of input in reserve keeps
  // every such copy's source inside the text.
  for (; end - position >= 2 * kBlock; position += kBlock) {
    if (chunk.data() + chunk.size() - write < kHeadroom) flush();
    const Block block(position);
    if (!block.any()) {
      block.store(write);
      write += kBlock;
      continue;
    }
    const char* run = position;
    for (auto mask = block.mask(); mask != 0; mask &= mask - 1) {
      const char* special = position + std::countr_zero(mask);
      copy_block(write, run);
      write += special - run;
      *write++ = '\\';
      *write++ = escape_letter(*special);
      run = special + 1;
    }
    copy_block(write, run);
    write += position + kBlock - run;
  }
#endif
  for (; position < end; ++position) {
    if (chunk.data() + chunk.size() - write < 2) flush();
    write = write_escaped(write, *position);
  }
  flush();
}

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

void append_byte_array(std::string& out, std::string_view bytes) {
  // Digits are gathered in a small buffer and appended a chunk at a time.
  std::array<char, 4096> chunk;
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

std::string script_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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

  // Reserved, not resized: each byte is written once, in order, where resizing would
  // first fill the whole script with zeros.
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
