#include "bridge/decimal.hpp"

#include <limits>

namespace quorix::bridge {

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) noexcept {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked at every digit, so a long run of digits cannot overflow `value`.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace quorix::bridge
