/*
 * Packs each 4-byte group into five base-85 characters, writing into a string sized beforehand.
 */
#include "base/z85.hpp"

#include <string_view>

namespace quorix {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

}  // namespace

std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string out(bytes.size() / 4 * 5, '\0');
  auto* cursor = out.data();
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    // Remainders come lowest digit first, so each group fills from the right. Five digits suffice
    // because 85^5 exceeds 2^32. Bytes 00 00 00 56 (86) give digits 0, 0, 0, 1, 1: "00011".
    for (int digit = 4; digit >= 0; --digit) {
      cursor[digit] = kAlphabet[value % 85];
      value /= 85;
    }
    cursor += 5;
  }
  return out;
}

}  // namespace quorix
