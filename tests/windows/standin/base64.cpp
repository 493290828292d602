/*
 * Converts between raw bytes and base64 text. Both directions use the same alphabet: encoding
 * indexes it directly, and decoding goes through a reverse table computed from it at compile time.
 */
#include "tests/windows/standin/base64.hpp"

#include <array>
#include <cstdint>

namespace quorix::standin {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> decoding_table() {
  // Entries left at -1 mark characters outside the alphabet, '=' included, which is how decoding
  // skips padding.
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[group >> shift & 0x3F]);
  }
  // One or two bytes are left over and padded to four characters: the single byte "M" (0x4D) gives
  // the indices 19 and 16, hence "TQ==".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text.push_back(kAlphabet[group >> 18 & 0x3F]);
    text.push_back(kAlphabet[group >> 12 & 0x3F]);
    text.push_back(rest == 2 ? kAlphabet[group >> 6 & 0x3F] : '=');
    text.push_back('=');
  }
  return text;
}

std::string base64_decode(std::string_view text) {
  static constexpr auto kTable = decoding_table();
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const std::int8_t value = kTable[static_cast<unsigned char>(c)];
    if (value < 0) continue;
    // Old bits are never cleared; they move up and the 0xFF mask below ignores them. For "TQ==",
    // 12 bits collect, the top 8 give "M" and the last 4 are dropped.
    group = group << 6 | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>(group >> bits & 0xFF));
    }
  }
  return bytes;
}

}  // namespace quorix::standin
