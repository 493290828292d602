/*
 * Keeps a URL as one serialized string plus offsets, and converts between that form and the
 * component-wise UrlRecord. Without a base, parse tries the plain form first; failing that, or
 * with a base, it runs basic_parse into a fresh record and serializes it through from_record. The
 * accessors slice m_href by the offsets set there, so their views must not outlive the Url.
 * to_record reads the same offsets back, so a change to how from_record places separators has to
 * be matched there.
 */
#include "base/url.hpp"

#include "base/utf8.hpp"

#include <array>
#include <limits>

namespace quorix::url {
namespace {

struct SchemePort {
  std::string_view scheme;
  std::uint16_t port;
};

constexpr std::array<SchemePort, 5> kDefaultPorts{{
    {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21}}};

std::uint32_t offset(const std::string& text) { return static_cast<std::uint32_t>(text.size()); }

// The last argument is an end offset, not a length. An absent component has both offsets at 0,
// which gives an empty view.
std::string_view slice(const std::string& text, std::uint32_t begin, std::uint32_t end) {
  return std::string_view(text).substr(begin, end - begin);
}

}  // namespace

bool is_special_scheme(std::string_view scheme) noexcept {
  // "file" is special but has no default port, so the table lookup alone would miss it.
  return scheme == "file" || default_port(scheme).has_value();
}

std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
  for (const auto& entry : kDefaultPorts) {
    if (entry.scheme == scheme) return entry.port;
  }
  return std::nullopt;
}

bool UrlRecord::is_special() const noexcept { return is_special_scheme(scheme); }

std::string serialize_path(const UrlRecord& url) {
  if (url.has_opaque_path) return url.opaque_path;
  std::string out;
  // No segments give "", while a single empty segment gives "/"; the two are different paths.
  for (const auto& segment : url.path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  // Offsets are 32-bit; nothing that long is a URL any web view reports.
  if (input.size() >= std::numeric_limits<std::uint32_t>::max() / 4) return std::nullopt;
  if (!base) {
    if (auto plain = parse_plain_form(input)) return plain;
  }
  UrlRecord record;
  std::optional<UrlRecord> base_record;
  // The parser gets a pointer to this record, so it has to stay alive until basic_parse returns.
  if (base) base_record = base->to_record();
  if (!basic_parse(utf8::to_scalar_values(input), base_record ? &*base_record : nullptr, record)) return std::nullopt;
  return from_record(record);
}

Url Url::from_record(const UrlRecord& record) {
  Url url;
  std::string& href = url.m_href;
  href = record.scheme;
  url.m_scheme_end = offset(href);
  href.push_back(':');
  url.m_has_host = record.host.has_value();
  if (record.host) {
    href += "//";
    if (record.includes_credentials()) {
      url.m_username_begin = offset(href);
      href += record.username;
      url.m_username_end = offset(href);
      // An empty password drops its ":" too, so "user:@h" serializes as "user@h".
      if (!record.password.empty()) {
        href.push_back(':');
        url.m_password_begin = offset(href);
        href += record.password;
        url.m_password_end = offset(href);
      }
      href.push_back('@');
    }
    url.m_host_begin = offset(href);
    href += *record.host;
    url.m_host_end = offset(href);
    if (record.port) {
      href += ':';
      href += std::to_string(*record.port);
    }
  } else if (!record.has_opaque_path && record.path.size() > 1 && record.path.front().empty()) {
    // Without it "web+demo:/.//not-a-host/" would re-parse with a host.
    href += "/.";
  }
  url.m_port = record.port;
  url.m_opaque_path = record.has_opaque_path;
  // Taken after a possible "/." so that pathname() leaves the prefix out and to_record sees just
  // the real segments; serializing that record adds the prefix again.
  url.m_path_begin = offset(href);
  href += serialize_path(record);
  url.m_path_end = offset(href);
  url.m_has_query = record.query.has_value();
  if (record.query) {
    href.push_back('?');
    url.m_query_begin = offset(href);
    href += *record.query;
    url.m_query_end = offset(href);
  }
  url.m_has_fragment = record.fragment.has_value();
  if (record.fragment) {
    href.push_back('#');
    url.m_fragment_begin = offset(href);
    href += *record.fragment;
  }
  return url;
}

UrlRecord Url::to_record() const {
  UrlRecord record;
  record.scheme = scheme();
  record.username = username();
  record.password = password();
  if (m_has_host) record.host = std::string(host());
  record.port = m_port;
  record.has_opaque_path = m_opaque_path;
  const std::string_view path = pathname();
  if (m_opaque_path) {
    record.opaque_path = path;
  } else if (!path.empty()) {
    // The path is "/" followed by the segments joined with "/".
    std::size_t start = 1;
    // For "/a/" the first pass finds the slash at 2 and adds "a"; the second starts at 3, the end
    // of the text, finds no slash and adds "". The empty last segment is what preserves the
    // trailing slash.
    while (true) {
      const auto slash = path.find('/', start);
      record.path.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
  }
  if (m_has_query) record.query = std::string(*query());
  if (m_has_fragment) record.fragment = std::string(*fragment());
  return record;
}

std::string_view Url::scheme() const noexcept { return slice(m_href, 0, m_scheme_end); }
std::string_view Url::username() const noexcept { return slice(m_href, m_username_begin, m_username_end); }
std::string_view Url::password() const noexcept { return slice(m_href, m_password_begin, m_password_end); }
std::string_view Url::host() const noexcept { return slice(m_href, m_host_begin, m_host_end); }
std::string_view Url::pathname() const noexcept { return slice(m_href, m_path_begin, m_path_end); }

std::optional<std::string_view> Url::query() const noexcept {
  if (!m_has_query) return std::nullopt;
  return slice(m_href, m_query_begin, m_query_end);
}

std::optional<std::string_view> Url::fragment() const noexcept {
  if (!m_has_fragment) return std::nullopt;
  // The fragment is the last component, so it runs to the end of m_href and needs no end offset.
  return std::string_view(m_href).substr(m_fragment_begin);
}

bool Url::is_special() const noexcept { return is_special_scheme(scheme()); }

}  // namespace quorix::url
