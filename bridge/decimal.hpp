#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorix::bridge {

/// Reads the decimal form in which the page writes callback, channel and data
/// identifiers: digits only, after at most one leading "+", with a value of at most
/// 4294967295. Any other text (empty, signed "-", hexadecimal, spaces, too large) gives
/// nullopt. Any thread.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) noexcept;

}  // namespace quorix::bridge
