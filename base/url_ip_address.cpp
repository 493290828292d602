/*
 * Recognizes, parses and re-serializes the IP addresses that can stand as a URL host. For IPv4,
 * ends_in_a_number decides whether a domain has to be an address at all, and parse_ipv4 then
 * combines its dot-separated numbers into one 32-bit value. For IPv6, parse_ipv6 fills eight
 * 16-bit pieces from left to right, moves those after a "::" to the end, and passes the array to
 * serialize_ipv6. Failure is reported as nullopt, and nothing is kept between calls.
 */
#include "base/url_ip_address.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace quorix::url {
namespace {

// Any part value at or above this fails the IPv4 parser, so larger ones need not be exact.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

// Keeps empty parts: "1..2" gives "1", "" and "2", and an empty input gives one empty part. The
// result therefore has at least one element, which lets callers use back() without a check.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = input.find('.', start);
    parts.push_back(input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

int digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // The length test leaves a lone "0" decimal. "010" is octal and yields 8, and a bare "0x" has no
  // digits left after the prefix and yields 0.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Clamping after each digit prevents overflow on long inputs: the cap times 16 plus 15 still
    // fits in 64 bits. The cap also stays above 2^32, the largest limit parse_ipv4 compares with,
    // so a clamped value is still rejected.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) { return digit_value(c, 16); }

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& pieces) {
  // Compress the first longest run of two or more zero pieces.
  int compress = -1;
  // Starting at 1 leaves a single zero piece written as "0", and the strict comparison below keeps
  // the earlier of two equally long runs.
  int best_length = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[static_cast<std::size_t>(j)] == 0) ++j;
    if (j - i > best_length) {
      best_length = j - i;
      compress = i;
    }
    i = j == i ? i + 1 : j;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      // After an earlier piece one ":" has already been written, so one more completes the "::";
      // at the very start both are needed.
      out += i == 0 ? "::" : ":";
      // Skips the rest of the run; the loop's own increment accounts for its last piece.
      i += best_length - 1;
      continue;
    }
    const std::uint16_t piece = pieces[static_cast<std::size_t>(i)];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (piece >> shift) & 0xFu;
      // Drops leading zeros but writes the final nibble regardless, so a zero piece comes out as
      // "0".
      if (nibble != 0 || started || shift == 0) {
        out.push_back(kHex[nibble]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  return out;
}

}  // namespace

bool ends_in_a_number(std::string_view ascii_domain) {
  auto parts = split_on_dots(ascii_domain);
  if (parts.back().empty()) {
    // One trailing dot is ignored, as in "1.2.3.4."; an empty domain has nothing before it and is
    // not a number.
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // All-digit labels count even when they are not valid numbers. "09" fails as octal, yet it must
  // lead to a failed IPv4 parse rather than pass as a domain name.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view ascii_domain) {
  auto parts = split_on_dots(ascii_domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFFu);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

std::optional<std::string> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> pieces{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [&](std::size_t i) -> char32_t { return i < input.size() ? static_cast<unsigned char>(input[i]) : 0x110000; };
  constexpr char32_t kEof = 0x110000;

  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    // The "::" takes up one zero piece itself, and compress records the index just after it.
    compress = ++piece_index;
  }
  while (at(pointer) != kEof) {
    // Keeps the writes to pieces in bounds: with eight pieces filled, further text is an error.
    if (piece_index == 8) return std::nullopt;
    if (at(pointer) == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && pointer < input.size() && hex_digit(input[pointer]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_digit(input[pointer]));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return std::nullopt;
      // The digits were read as hexadecimal; go back and read them again as decimal.
      pointer -= length;
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(pointer) != kEof) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) ++pointer;
          else return std::nullopt;
        }
        if (!is_ascii_digit(at(pointer))) return std::nullopt;
        while (is_ascii_digit(at(pointer))) {
          const unsigned number = static_cast<unsigned>(at(pointer) - '0');
          if (!ipv4_piece) ipv4_piece = number;
          else if (*ipv4_piece == 0) return std::nullopt;
          else ipv4_piece = *ipv4_piece * 10 + number;
          if (*ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        // Two decimal numbers share one piece: 1 then 2 gives 0x0102.
        pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A single ":" may not end the address; in "1::" the second colon is still ahead here and is
      // handled by the next pass.
      if (at(pointer) == kEof) return std::nullopt;
    } else if (at(pointer) != kEof) {
      return std::nullopt;
    }
    pieces[piece_index++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces read after "::" to the end, last one first. For "1::2", compress is 2 and
    // piece_index 3, so one swap exchanges pieces[2] with pieces[7], leaving zeros between 1 and
    // 2.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(pieces[piece_index], pieces[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return serialize_ipv6(pieces);
}

}  // namespace quorix::url
