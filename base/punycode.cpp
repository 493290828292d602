/*
 * Translates one domain label between Unicode and Punycode. Both directions deal with the ASCII
 * characters first and then with the others in ascending code point order, each expressed as a
 * distance from the previous insertion and written as variable-length digits. They share
 * threshold() and adapt(), and must update n, the position and the bias in step, or digits would
 * be read differently from how they were written.
 */
#include "base/punycode.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorix::url {
namespace {

constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 128;
constexpr std::uint32_t kMaxInt = std::numeric_limits<std::uint32_t>::max();

// Picks the next bias from the size of the delta just coded, so that later digit runs suit similar
// sizes. num_points counts the characters placed so far including the new one, so it is never
// zero.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t num_points, bool first_time) {
  delta = first_time ? delta / kDamp : delta / 2;
  delta += delta / num_points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  if (k <= bias) return kTMin;
  if (k >= bias + kTMax) return kTMax;
  return k - bias;
}

char encode_digit(std::uint32_t digit) {
  return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26));
}

std::optional<std::uint32_t> decode_digit(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> punycode_encode(std::u32string_view label) {
  std::string output;
  for (char32_t c : label) {
    if (c < 0x80) output.push_back(static_cast<char>(c));
  }
  const auto basic_count = static_cast<std::uint32_t>(output.size());
  if (basic_count > 0) output.push_back('-');
  std::uint32_t n = kInitialN;
  std::uint32_t delta = 0;
  std::uint32_t bias = kInitialBias;
  std::uint32_t handled = basic_count;
  while (handled < label.size()) {
    std::uint32_t next = kMaxInt;
    for (char32_t c : label) {
      if (c >= n && c < next) next = c;
    }
    // Each step of n passes handled + 1 insertion slots. The test divides instead of multiplying,
    // so it cannot overflow itself.
    if (next - n > (kMaxInt - delta) / (handled + 1)) return std::nullopt;
    delta += (next - n) * (handled + 1);
    n = next;
    for (char32_t c : label) {
      if (c < n && ++delta == 0) return std::nullopt;
      if (c != n) continue;
      // For "bücher" delta is (252 - 128) * 6 + 1 = 745 here, which comes out as the digits 10, 21
      // and 0, or "kva" after "bcher-".
      std::uint32_t q = delta;
      for (std::uint32_t k = kBase;; k += kBase) {
        const std::uint32_t t = threshold(k, bias);
        if (q < t) break;
        output.push_back(encode_digit(t + (q - t) % (kBase - t)));
        q = (q - t) / (kBase - t);
      }
      output.push_back(encode_digit(q));
      bias = adapt(delta, handled + 1, handled == basic_count);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return output;
}

std::optional<std::u32string> punycode_decode(std::string_view label) {
  const auto delimiter = label.rfind('-');
  std::u32string output;
  std::size_t in = 0;
  if (delimiter != std::string_view::npos) {
    for (char c : label.substr(0, delimiter)) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
      output.push_back(static_cast<unsigned char>(c));
    }
    in = delimiter + 1;
  }
  std::uint32_t n = kInitialN;
  std::uint32_t i = 0;
  std::uint32_t bias = kInitialBias;
  while (in < label.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (in >= label.size()) return std::nullopt;
      const auto digit = decode_digit(label[in++]);
      if (!digit || *digit > (kMaxInt - i) / w) return std::nullopt;
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      // A digit below its threshold ends the number, mirroring the encoder's final digit.
      if (*digit < t) break;
      if (w > kMaxInt / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    const auto length = static_cast<std::uint32_t>(output.size() + 1);
    bias = adapt(i - old_i, length, old_i == 0);
    if (i / length > kMaxInt - n) return std::nullopt;
    // i carries both the code point step and the slot: 745 with length 6 gives n = 128 + 124 = 252
    // and slot 1, the "ü" of "bücher".
    n += i / length;
    i %= length;
    if (n < 0x80 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
    output.insert(output.begin() + i, static_cast<char32_t>(n));
    // The next distance counts from just after the character placed here.
    ++i;
  }
  return output;
}

}  // namespace quorix::url
