/*
 * Calls on the builder only record parts; `build` then walks the list twice, first adding up each
 * part's exact length and then writing the parts in the same order. Each length calculation must
 * match its writer byte for byte, since the reserved capacity and the closing assert rest on the
 * sum.
 */
#include "bridge/script_builder.hpp"

#include <cassert>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

#include "bridge/script_quoting.hpp"

namespace quorix::bridge {
namespace {

/// Each byte's decimal digits, so a byte array is written without any division.
struct ByteDigits {
  std::array<char, 3> digits{};
  std::uint8_t length = 0;
};

constexpr std::array<ByteDigits, 256> make_byte_digits() {
  std::array<ByteDigits, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    auto& entry = table[value];
    if (value >= 100) entry.digits[entry.length++] = static_cast<char>('0' + value / 100);
    // Tests the whole value, not the digit, so a zero in the middle is kept: 205 gives 2, 0, 5,
    // while 7 gets one digit.
    if (value >= 10) entry.digits[entry.length++] = static_cast<char>('0' + value / 10 % 10);
    entry.digits[entry.length++] = static_cast<char>('0' + value % 10);
  }
  return table;
}

constexpr auto kByteDigits = make_byte_digits();

std::size_t decimal_size(std::uint64_t number) noexcept {
  // Starts at 1 because zero still takes one digit.
  std::size_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

void append_number(std::string& out, std::uint64_t number) {
  // The largest 64-bit value has 20 digits, so the conversion always fits.
  std::array<char, 20> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), end);
}

void append_byte_array(std::string& out, std::string_view bytes) {
  // Digits are gathered in a small buffer and appended a chunk at a time.
  std::array<char, 4096> chunk;
  std::size_t used = 0;
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // One round adds at most four bytes, a comma and three digits: at 4092 used they still fit, at
    // 4093 the chunk is emptied first.
    if (used > chunk.size() - 4) {
      out.append(chunk.data(), used);
      used = 0;
    }
    // Tests `i`, not `used`, which is 0 again after a flush in mid-array.
    if (i > 0) chunk[used++] = ',';
    const auto& entry = kByteDigits[static_cast<unsigned char>(bytes[i])];
    std::memcpy(chunk.data() + used, entry.digits.data(), entry.length);
    used += entry.length;
  }
  out.append(chunk.data(), used);
  out += ']';
}

}  // namespace

std::size_t byte_array_size(std::string_view bytes) noexcept {
  // Two brackets and a comma between neighbours; the empty test keeps `size() - 1` from wrapping.
  // Bytes 1, 2 and 255 give 2 + 2 + 5 = 9.
  std::size_t size = 2 + (bytes.empty() ? 0 : bytes.size() - 1);
  for (const char byte : bytes) size += kByteDigits[static_cast<unsigned char>(byte)].length;
  return size;
}

std::string script_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ScriptBuilder& ScriptBuilder::add(Part part) noexcept {
  assert(m_count < kMaxParts && "a reply script has more parts than any script the bridge builds");
  if (m_count < kMaxParts) m_parts[m_count++] = part;
  return *this;
}

std::string ScriptBuilder::build() const {
  std::size_t size = 0;
  // Quoted parts are measured once, and what measuring learnt speeds up the writing.
  std::vector<QuotedText> quoted;
  for (std::size_t i = 0; i < m_count; ++i) {
    const auto& part = m_parts[i];
    switch (part.kind) {
      case Kind::text: size += part.data.size(); break;
      case Kind::number: size += decimal_size(part.number); break;
      case Kind::quoted:
        size += quoted.emplace_back(part.data).size();
        break;
      case Kind::byte_array: size += byte_array_size(part.data); break;
    }
  }

  // Reserved, not resized: each byte is written once, in order, where resizing would
  // first fill the whole script with zeros.
  std::string script;
  script.reserve(size);
  // Taken after the last `emplace_back`, whose growth would invalidate it. Both passes meet the
  // quoted parts in the same order, so each finds its own measurement.
  auto next_quoted = quoted.begin();
  for (std::size_t i = 0; i < m_count; ++i) {
    const auto& part = m_parts[i];
    switch (part.kind) {
      case Kind::text: script.append(part.data); break;
      case Kind::number: append_number(script, part.number); break;
      case Kind::quoted: (next_quoted++)->append_to(script); break;
      case Kind::byte_array: append_byte_array(script, part.data); break;
    }
  }
  assert(script.size() == size);
  return script;
}

}  // namespace quorix::bridge
