// The plain form of a URL: "scheme://host[:port][/path]" where every part is already
// what the full parser would serialize, so the URL is its own serialization (with "/"
// added for the empty path of a special scheme). Every page call reads two URLs (the
// request's, for its command, and its "Origin" header), and both are nearly always in
// this form; reading it is one pass and one allocation. Anything outside the form, or
// that merely might be, goes to the full parser: these rules only ever say "not plain"
// where in doubt. fuzz/url_plain_form_fuzz.cpp checks them against the full parser.

#include <algorithm>
#include <limits>

#include "base/url.hpp"
#include "base/url_path_rules.hpp"

namespace quorix::url {
namespace {

bool is_lower_alpha(char c) noexcept { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool is_scheme_char(char c) noexcept { return is_lower_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }

/// Lower-case letters, digits, "-" and ".": kept as they are by the domain rules (no
/// mapping, no Punycode, no percent-decoding) and by the opaque-host rules alike.
bool is_host_char(char c) noexcept { return is_lower_alpha(c) || is_digit(c) || c == '-' || c == '.'; }

/// Visible ASCII that the path keeps as it is, less "\" (a separator in special URLs)
/// and the "?" and "#" that would begin a query or fragment.
bool is_path_char(char c) noexcept {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '"': case '#': case '<': case '>': case '?': case '^': case '`': case '{': case '}': case '\\':
      return false;
    default:
      return true;
  }
}

/// A host made of labels that are none empty, none Punycode ("xn--"), and whose last
/// label starts with a letter, so that it can never read as an IPv4 address.
bool is_plain_host(std::string_view host) noexcept {
  if (host.empty()) return false;
  std::size_t label_start = 0;
  while (true) {
    const auto dot = host.find('.', label_start);
    const auto label = host.substr(label_start, dot == std::string_view::npos ? std::string_view::npos : dot - label_start);
    if (label.empty() || label.starts_with("xn--")) return false;
    for (char c : label) {
      if (!is_host_char(c)) return false;
    }
    if (dot == std::string_view::npos) return is_lower_alpha(label.front());
    label_start = dot + 1;
  }
}

/// A port written as the serializer writes it: no leading zero, and not the scheme's
/// default (which the parser drops).
std::optional<std::uint16_t> plain_port(std::string_view digits, std::string_view scheme) noexcept {
  if (digits.empty() || digits.size() > 5 || digits.front() == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  const auto port = static_cast<std::uint16_t>(value);
  if (port == default_port(scheme)) return std::nullopt;
  return port;
}

/// A path of plain characters with no segment that the parser would resolve ("." or "..",
/// written out or percent-encoded).
bool is_plain_path(std::string_view path) noexcept {
  for (char c : path) {
    if (!is_path_char(c)) return false;
  }
  std::size_t start = 1;  // past the leading "/"
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (is_single_dot_segment(segment) || is_double_dot_segment(segment)) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

std::optional<Url> Url::parse_plain_form(std::string_view input) {
  const auto scheme_end = input.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0 || !is_lower_alpha(input.front())) return std::nullopt;
  const auto scheme = input.substr(0, scheme_end);
  for (char c : scheme) {
    if (!is_scheme_char(c)) return std::nullopt;
  }
  // "file" URLs have rules of their own for hosts and drive letters.
  if (scheme == "file") return std::nullopt;

  const auto host_begin = scheme_end + 3;
  const auto authority_end = std::min(input.find('/', host_begin), input.size());
  const auto authority = input.substr(host_begin, authority_end - host_begin);
  const auto colon = authority.find(':');
  const auto host = authority.substr(0, colon);
  if (!is_plain_host(host)) return std::nullopt;
  std::optional<std::uint16_t> port;
  if (colon != std::string_view::npos) {
    port = plain_port(authority.substr(colon + 1), scheme);
    if (!port) return std::nullopt;
  }
  const auto path = input.substr(authority_end);
  if (!is_plain_path(path)) return std::nullopt;

  Url url;
  const bool special = is_special_scheme(scheme);
  url.m_href.reserve(input.size() + 1);
  url.m_href = input;
  if (path.empty() && special) url.m_href.push_back('/');
  url.m_scheme_end = static_cast<std::uint32_t>(scheme_end);
  url.m_has_host = true;
  url.m_host_begin = static_cast<std::uint32_t>(host_begin);
  url.m_host_end = static_cast<std::uint32_t>(host_begin + host.size());
  url.m_port = port;
  url.m_path_begin = static_cast<std::uint32_t>(authority_end);
  url.m_path_end = static_cast<std::uint32_t>(url.m_href.size());
  return url;
}

}  // namespace quorix::url
