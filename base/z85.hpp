#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quorix {

/// Encodes bytes with Z85 (ZeroMQ RFC 32): every 4 bytes, read as a big-endian number,
/// become 5 characters. Returns nullopt when the length is not a multiple of 4.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace quorix
