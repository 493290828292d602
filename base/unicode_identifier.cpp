/*
 * Classifies code points for identifiers: ASCII is settled by direct comparison, and everything
 * from 0x80 up by a binary search over the sorted range tables.
 */
#include "base/unicode_identifier.hpp"

#include "base/unicode_identifier_tables.hpp"

#include <algorithm>

namespace quorix::unicode {
namespace {

bool in_ranges(std::span<const CodePointRange> ranges, char32_t c) {
  // upper_bound finds the first range that starts after c, so the range before it is the one
  // candidate; if c precedes the first range there is none.
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool is_identifier_start(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_letter(c) || c == '$' || c == '_';
  return in_ranges(id_start_ranges(), c);
}

bool is_identifier_part(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '$' || c == '_';
  return c == 0x200C || c == 0x200D || in_ranges(id_continue_ranges(), c);
}

}  // namespace quorix::unicode
