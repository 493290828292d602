#include "bridge/script_quoting.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORIX_QUOTING_SSE2 1
#endif

namespace quorix::bridge {
namespace {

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

}  // namespace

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

}  // namespace quorix::bridge
