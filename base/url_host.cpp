#include "base/url_host.hpp"

#include "base/percent_encoding.hpp"
#include "base/punycode.hpp"
#include "base/url_ip_address.hpp"
#include "base/utf8.hpp"

namespace quorix::url {
namespace {

// The longest label DNS allows; a longer international label could never be looked up.
constexpr std::size_t kMaxLabelLength = 63;

// The few UTS 46 mappings that need no table and matter for security: full-width ASCII
// (which would otherwise slip a "/" or ":" past the forbidden-code-point check) and the
// ideographic full stops, which separate labels.
char32_t map_code_point(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
  if (c == 0x3002 || c == 0xFF0E || c == 0xFF61) c = '.';
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  return c;
}

// Code points that UTS 46 disallows outright and that this table-less mapping can name:
// the replacement character (left by ill-formed UTF-8) and the C1 controls.
bool is_disallowed(char32_t c) { return c == utf8::kReplacement || (c >= 0x80 && c <= 0x9F); }

bool has_non_ascii(std::u32string_view label) {
  for (char32_t c : label) {
    if (c >= 0x80) return true;
  }
  return false;
}

// A label already in Punycode must decode to something that needed the encoding.
bool is_valid_punycode_label(std::u32string_view label) {
  if (label.size() > kMaxLabelLength || has_non_ascii(label)) return false;
  std::string ascii;
  for (char32_t c : label.substr(4)) ascii.push_back(static_cast<char>(c));
  const auto decoded = punycode_decode(ascii);
  return decoded && !decoded->empty() && has_non_ascii(*decoded);
}

std::optional<std::string> label_to_ascii(std::u32string_view label) {
  if (label.substr(0, 4) == U"xn--") {
    if (!is_valid_punycode_label(label)) return std::nullopt;
    return utf8::encode(label);
  }
  if (!has_non_ascii(label)) return utf8::encode(label);
  // The encoding is never shorter than the label: a longer one needs no encoding to fail.
  if (label.size() > kMaxLabelLength) return std::nullopt;
  auto encoded = punycode_encode(label);
  if (!encoded) return std::nullopt;
  // The limit holds for the label as DNS sees it, the same as for a label that arrives
  // encoded; otherwise a host could be written that does not parse back.
  std::string ascii = "xn--" + *encoded;
  if (ascii.size() > kMaxLabelLength) return std::nullopt;
  return ascii;
}

std::optional<std::string> domain_to_ascii(std::u32string_view domain) {
  std::u32string mapped;
  mapped.reserve(domain.size());
  for (char32_t c : domain) {
    if (is_disallowed(c)) return std::nullopt;
    mapped.push_back(map_code_point(c));
  }
  std::string result;
  std::size_t start = 0;
  while (true) {
    const auto dot = mapped.find(U'.', start);
    const auto label = std::u32string_view(mapped).substr(start, dot == std::u32string::npos ? std::u32string::npos : dot - start);
    const auto ascii = label_to_ascii(label);
    if (!ascii) return std::nullopt;
    result += *ascii;
    if (dot == std::u32string::npos) break;
    result.push_back('.');
    start = dot + 1;
  }
  if (result.empty()) return std::nullopt;
  for (char c : result) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return result;
}

std::optional<std::string> parse_opaque_host(std::string_view input) {
  std::size_t pos = 0;
  while (pos < input.size()) {
    if (is_forbidden_host_code_point(utf8::decode_next(input, pos))) return std::nullopt;
  }
  return percent_encode(input, EncodeSet::c0_control);
}

}  // namespace

bool is_forbidden_host_code_point(char32_t c) noexcept {
  switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(char32_t c) noexcept {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + *address + "]";
  }
  if (is_opaque) return parse_opaque_host(input);
  if (input.empty()) return std::nullopt;
  const auto ascii_domain = domain_to_ascii(utf8::decode(percent_decode(input)));
  if (!ascii_domain) return std::nullopt;
  if (ends_in_a_number(*ascii_domain)) return parse_ipv4(*ascii_domain);
  return ascii_domain;
}

}  // namespace quorix::url
