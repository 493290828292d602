#pragma once

#include <cstdint>
#include <span>

namespace quorix {

/// Fills `out` from the operating system's cryptographic random source.
/// Any thread. Throws std::system_error when the source fails; there is no weaker fallback.
void fill_os_random(std::span<std::uint8_t> out);

}  // namespace quorix
