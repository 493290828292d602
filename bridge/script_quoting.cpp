#include "bridge/script_quoting.hpp"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORIX_QUOTING_SSE2 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Processors with AVX2 look at 32 bytes per instruction; the program still runs on those
// without, which take the SSE2 path.
#define QUORIX_QUOTING_AVX2 1
#endif

namespace quorix::bridge {
namespace {

constexpr std::size_t kBlock = 64;

bool is_special(char c) noexcept { return c == '\\' || c == '\'' || c == '\n' || c == '\r'; }

/// What follows the backslash that escapes `special`.
char escape_letter(char special) noexcept {
  if (special == '\n') return 'n';
  if (special == '\r') return 'r';
  return special;
}

/// One bit per byte of the 64 at `text`, set where the byte is special.
std::uint64_t portable_mask(const char* text) noexcept {
  std::uint64_t bits = 0;
#ifdef QUORIX_QUOTING_SSE2
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * lane));
    const __m128i quoting =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
    const __m128i line_breaks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    const auto lane_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(quoting, line_breaks)));
    bits |= std::uint64_t{lane_bits} << (16 * lane);
  }
#else
  for (std::size_t i = 0; i < kBlock; ++i) bits |= std::uint64_t{is_special(text[i])} << i;
#endif
  return bits;
}

/// Marks the blocks of `text` that hold a special byte and returns how many special
/// bytes its whole blocks hold.
std::size_t portable_measure(std::string_view text, std::uint64_t* marked) noexcept {
  std::size_t specials = 0;
  const std::size_t blocks = text.size() / kBlock;
  for (std::size_t block = 0; block < blocks; ++block) {
    // Counting bits can be a library call on the baseline instruction set; most blocks
    // have none to count.
    if (const auto mask = portable_mask(text.data() + block * kBlock); mask != 0) {
      specials += static_cast<std::size_t>(std::popcount(mask));
      marked[block / 64] |= std::uint64_t{1} << (block % 64);
    }
  }
  return specials;
}

#ifdef QUORIX_QUOTING_AVX2

__attribute__((target("avx2"))) std::uint32_t avx2_half_mask(const char* text) noexcept {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  const __m256i quoting =
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\\')), _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\'')));
  const __m256i line_breaks =
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(quoting, line_breaks)));
}

__attribute__((target("avx2,popcnt"))) std::size_t avx2_measure(std::string_view text, std::uint64_t* marked) noexcept {
  std::size_t specials = 0;
  const std::size_t blocks = text.size() / kBlock;
  for (std::size_t block = 0; block < blocks; ++block) {
    const char* at = text.data() + block * kBlock;
    const auto mask = std::uint64_t{avx2_half_mask(at)} | std::uint64_t{avx2_half_mask(at + 32)} << 32;
    if (mask != 0) {
      specials += static_cast<std::size_t>(std::popcount(mask));
      marked[block / 64] |= std::uint64_t{1} << (block % 64);
    }
  }
  return specials;
}

bool has_avx2() noexcept {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

#endif

std::size_t measure(std::string_view text, std::uint64_t* marked) noexcept {
#ifdef QUORIX_QUOTING_AVX2
  if (has_avx2()) return avx2_measure(text, marked);
#endif
  return portable_measure(text, marked);
}

/// Copies `count` bytes from `from` to `out` in 16-byte pieces: it may read and write
/// up to 15 bytes more, which callers leave room for.
void copy_in_pieces(char* out, const char* from, std::size_t count) noexcept {
  for (std::size_t done = 0; done < count; done += 16) std::memcpy(out + done, from + done, 16);
}

/// Writes `text` (at most 64 bytes) quoted at `out`, whose special bytes `mask` marks;
/// returns the end of what it wrote. With `overreach`, 15 bytes past `text` may be read
/// and 15 past the end written.
char* write_quoted(char* out, std::string_view text, std::uint64_t mask, bool overreach) noexcept {
  const auto copy = [&](const char* from, std::size_t count) {
    if (overreach) copy_in_pieces(out, from, count);
    else std::memcpy(out, from, count);
    out += count;
  };
  const char* run = text.data();
  for (; mask != 0; mask &= mask - 1) {
    const char* special = text.data() + std::countr_zero(mask);
    copy(run, static_cast<std::size_t>(special - run));
    *out++ = '\\';
    *out++ = escape_letter(*special);
    run = special + 1;
  }
  copy(run, static_cast<std::size_t>(text.data() + text.size() - run));
  return out;
}

std::uint64_t tail_mask(std::string_view tail) noexcept {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < tail.size(); ++i) bits |= std::uint64_t{is_special(tail[i])} << i;
  return bits;
}

}  // namespace

QuotedText::QuotedText(std::string_view text) : m_text(text), m_marked((text.size() / kBlock + 63) / 64) {
  const auto tail = text.substr(text.size() / kBlock * kBlock);
  m_size = text.size() + measure(text, m_marked.data()) + static_cast<std::size_t>(std::popcount(tail_mask(tail)));
}

void QuotedText::append_to(std::string& out) const {
  // Marked blocks are quoted into a buffer that stays in the processor's cache and is
  // appended whenever it fills or a run of unmarked blocks follows; those runs are
  // appended straight from the text.
  std::array<char, 4096> buffer;
  char* write = buffer.data();
  const auto flush = [&] {
    out.append(buffer.data(), static_cast<std::size_t>(write - buffer.data()));
    write = buffer.data();
  };
  const std::size_t blocks = m_text.size() / kBlock;
  std::size_t clean_from = 0;  // the first byte neither written nor buffered
  for (std::size_t word = 0; word < m_marked.size(); ++word) {
    for (auto marks = m_marked[word]; marks != 0; marks &= marks - 1) {
      const std::size_t at = (word * 64 + static_cast<std::size_t>(std::countr_zero(marks))) * kBlock;
      if (at > clean_from) {
        flush();
        out.append(m_text.data() + clean_from, at - clean_from);
      }
      // Room for the most one block can write, and the pieces' overreach.
      if (buffer.data() + buffer.size() - write < static_cast<std::ptrdiff_t>(2 * kBlock + 16)) flush();
      const auto block = m_text.substr(at, kBlock);
      write = write_quoted(write, block, portable_mask(block.data()), at + kBlock + 16 <= m_text.size());
      clean_from = at + kBlock;
    }
  }
  flush();
  out.append(m_text.data() + clean_from, blocks * kBlock - clean_from);
  const auto tail = m_text.substr(blocks * kBlock);
  write = write_quoted(write, tail, tail_mask(tail), false);
  flush();
}

}  // namespace quorix::bridge
