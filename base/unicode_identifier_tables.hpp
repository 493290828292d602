#pragma once

#include <span>

namespace quorix::unicode {

/// An inclusive range of code points.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

/// The non-ASCII code points with the Unicode properties ID_Start and ID_Continue, as
/// sorted, disjoint ranges (generated from the Unicode Character Database).
std::span<const CodePointRange> id_start_ranges() noexcept;
std::span<const CodePointRange> id_continue_ranges() noexcept;

}  // namespace quorix::unicode
