#include "access/url_pattern_canonicalize.hpp"

#include "base/percent_encoding.hpp"
#include "base/url.hpp"

namespace quorix::access {
namespace {

// The standard's "create a dummy URL": a fresh copy per call, so callers on different
// threads never share a record.
url::UrlRecord dummy_url() {
  static const url::UrlRecord kDummy = url::Url::parse("https://dummy.invalid/")->to_record();
  return kDummy;
}

Failure invalid(std::string_view component, std::string_view value) {
  return fail("invalid " + std::string(component) + " \"" + std::string(value) + "\"");
}

bool is_ascii_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

Expected<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  const auto parsed = url::Url::parse(std::string(value) + "://dummy.invalid/");
  if (!parsed) return invalid("protocol", value);
  return std::string(parsed->scheme());
}

Expected<std::string> canonicalize_username(std::string_view value) {
  return url::percent_encode(value, url::EncodeSet::userinfo);
}

Expected<std::string> canonicalize_password(std::string_view value) {
  return url::percent_encode(value, url::EncodeSet::userinfo);
}

Expected<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // The hostname state alone would end the host at "/", "?", "#" or "\" and drop the
  // rest ("example.com/x" would become "example.com"); browsers, and the URL Pattern
  // Standard's conformance data with them, refuse such text instead.
  if (value.find_first_of("/?#\\") != std::string_view::npos) return invalid("hostname", value);
  url::UrlRecord record = dummy_url();
  if (!url::basic_parse(value, nullptr, record, url::ParserState::hostname)) return invalid("hostname", value);
  return record.host.value_or("");
}

Expected<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
    result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return result;
}

Expected<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  url::UrlRecord record = dummy_url();
  if (protocol) record.scheme = *protocol;
  if (!url::basic_parse(value, nullptr, record, url::ParserState::port)) return invalid("port", value);
  return record.port ? std::to_string(*record.port) : std::string();
}

Expected<std::string> canonicalize_port_of_pattern(std::string_view value) { return canonicalize_port(value, {}); }

Expected<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // Without a leading "/" the parser would add one; "/-" keeps a leading "." or ".."
  // from being read as a dot segment, and both characters are cut off again below.
  const bool leading_slash = value.front() == '/';
  const std::string modified = leading_slash ? std::string(value) : "/-" + std::string(value);
  url::UrlRecord record = dummy_url();
  record.path.clear();
  if (!url::basic_parse(modified, nullptr, record, url::ParserState::path_start)) return invalid("pathname", value);
  std::string result = url::serialize_path(record);
  if (!leading_slash) result.erase(0, 2);
  return result;
}

Expected<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  url::UrlRecord record = dummy_url();
  record.path.clear();
  record.has_opaque_path = true;
  record.opaque_path.clear();
  if (!url::basic_parse(value, nullptr, record, url::ParserState::opaque_path)) return invalid("pathname", value);
  return url::serialize_path(record);
}

Expected<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  url::UrlRecord record = dummy_url();
  record.query.emplace();
  if (!url::basic_parse(value, nullptr, record, url::ParserState::query)) return invalid("search", value);
  return *record.query;
}

Expected<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  url::UrlRecord record = dummy_url();
  record.fragment.emplace();
  if (!url::basic_parse(value, nullptr, record, url::ParserState::fragment)) return invalid("hash", value);
  return *record.fragment;
}

}  // namespace quorix::access
