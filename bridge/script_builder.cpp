#include "bridge/script_builder.hpp"

#include <cassert>
#include <charconv>
#include <cstring>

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
    if (value >= 10) entry.digits[entry.length++] = static_cast<char>('0' + value / 10 % 10);
    entry.digits[entry.length++] = static_cast<char>('0' + value % 10);
  }
  return table;
}

constexpr auto kByteDigits = make_byte_digits();

std::size_t quoted_size(std::string_view text) noexcept {
  // A branch-free count that the compiler vectorises: quoting is on the path of every
  // large reply.
  std::size_t escapes = 0;
  for (const char c : text) escapes += static_cast<std::size_t>((c == '\\') | (c == '\''));
  return text.size() + escapes;
}

std::size_t decimal_size(std::uint64_t number) noexcept {
  std::size_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

char* write_quoted(char* out, std::string_view text) noexcept {
  if (text.empty()) return out;
  // Copy the runs between escapes in blocks; memchr finds the next backslash and the
  // next quote, each searched once over its own stretch, so the pass stays linear.
  const char* position = text.data();
  const char* const end = position + text.size();
  auto next = [end](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
  };
  const char* backslash = next(position, '\\');
  const char* quote = next(position, '\'');
  while (position < end) {
    const char* special = backslash < quote ? backslash : quote;
    const auto run = static_cast<std::size_t>(special - position);
    std::memcpy(out, position, run);
    out += run;
    if (special == end) break;
    *out++ = '\\';
    *out++ = *special;
    position = special + 1;
    if (special == backslash) backslash = next(position, '\\');
    else quote = next(position, '\'');
  }
  return out;
}

char* write_byte_array(char* out, std::string_view bytes) noexcept {
  *out++ = '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) *out++ = ',';
    const auto& entry = kByteDigits[static_cast<unsigned char>(bytes[i])];
    std::memcpy(out, entry.digits.data(), entry.length);
    out += entry.length;
  }
  *out++ = ']';
  return out;
}

}  // namespace

std::size_t byte_array_size(std::string_view bytes) noexcept {
  std::size_t size = 2 + (bytes.empty() ? 0 : bytes.size() - 1);
  for (const char byte : bytes) size += kByteDigits[static_cast<unsigned char>(byte)].length;
  return size;
}

ScriptBuilder& ScriptBuilder::add(Part part) noexcept {
  assert(m_count < kMaxParts && "a reply script has more parts than any script the bridge builds");
  if (m_count < kMaxParts) m_parts[m_count++] = part;
  return *this;
}

std::string ScriptBuilder::build() const {
  std::size_t size = 0;
  for (std::size_t i = 0; i < m_count; ++i) {
    const auto& part = m_parts[i];
    switch (part.kind) {
      case Kind::text: size += part.data.size(); break;
      case Kind::number: size += decimal_size(part.number); break;
      case Kind::quoted: size += quoted_size(part.data); break;
      case Kind::byte_array: size += byte_array_size(part.data); break;
    }
  }

  // resize_and_overwrite is C++23; resize writes the zeros once, which costs far less
  // than a second allocation and copy.
  std::string script;
  script.resize(size);
  char* out = script.data();
  for (std::size_t i = 0; i < m_count; ++i) {
    const auto& part = m_parts[i];
    switch (part.kind) {
      case Kind::text:
        if (!part.data.empty()) std::memcpy(out, part.data.data(), part.data.size());
        out += part.data.size();
        break;
      case Kind::number:
        out = std::to_chars(out, script.data() + size, part.number).ptr;
        break;
      case Kind::quoted: out = write_quoted(out, part.data); break;
      case Kind::byte_array: out = write_byte_array(out, part.data); break;
    }
  }
  assert(out == script.data() + size);
  return script;
}

}  // namespace quorix::bridge
