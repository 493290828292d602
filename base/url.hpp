#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/url_record.hpp"

namespace quorix::url {

/// A URL parsed and serialized as the WHATWG URL Standard defines it, which is how the
/// web views that call the host parse the URLs they report (document URLs, "Origin"
/// headers). Immutable once parsed, so any thread may read a shared one; cheap to copy.
///
/// Hosts: domains are lower-cased and checked for forbidden code points; IPv4 (with the
/// standard's number forms) and IPv6 addresses are parsed and re-serialized. Non-ASCII
/// domains are converted with Punycode after lower-casing only, without the full Unicode
/// IDNA mapping table, so a few exotic international names serialize differently from a
/// browser (upper-case non-ASCII letters stay as they are; of the table's mappings only
/// full-width ASCII and the ideographic full stops are applied). Labels already in
/// Punycode ("xn--") must decode to a non-ASCII label; labels longer than 63 code points
/// that would need Punycode are refused.
class Url {
 public:
  /// Parses `input` (leading/trailing C0 controls and spaces, tabs and newlines are
  /// removed as the standard says), resolved against `base` when one is given.
  /// Returns nullopt for input that is not a valid URL. Any bytes are accepted: ill-formed
  /// UTF-8 is read as U+FFFD, as a web view would have passed it on.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

  /// The serialization of a record that the parser produced.
  static Url from_record(const UrlRecord& record);
  /// The record this URL was serialized from, for running parser states on a copy.
  UrlRecord to_record() const;

  /// The whole serialization ("href").
  const std::string& href() const noexcept { return m_href; }

  /// The scheme without its ":" ("https").
  std::string_view scheme() const noexcept;
  /// The user name and password, percent-encoded as serialized; empty when absent.
  std::string_view username() const noexcept;
  std::string_view password() const noexcept;
  /// The serialized host ("example.com", "127.0.0.1", "[::1]"); empty when there is none.
  std::string_view host() const noexcept;
  bool has_host() const noexcept { return m_has_host; }
  /// The port, absent when none was given or when it equals the scheme's default.
  std::optional<std::uint16_t> port() const noexcept { return m_port; }
  /// The path as serialized ("/a/b", or the opaque path of "mailto:x").
  std::string_view pathname() const noexcept;
  /// The query without "?" and the fragment without "#"; absent when there is none
  /// (an empty query "?" is present and empty).
  std::optional<std::string_view> query() const noexcept;
  std::optional<std::string_view> fragment() const noexcept;

  /// "http", "https", "ws", "wss", "ftp" and "file" are the special schemes.
  bool is_special() const noexcept;
  bool has_opaque_path() const noexcept { return m_opaque_path; }

  friend bool operator==(const Url& a, const Url& b) noexcept { return a.m_href == b.m_href; }

  /// The URL that `input` names when it is in the plain form that the bridge's own
  /// requests and "Origin" headers take, where the full parser would change nothing;
  /// nullopt for every other input, which the full parser then reads (url_plain_form.cpp).
  /// `parse` tries it first; it is public so that the tests can tell which inputs take it.
  static std::optional<Url> parse_plain_form(std::string_view input);

 private:
  Url() = default;

  std::string m_href;
  // Offsets into m_href of each component, so accessors return views without copies.
  std::uint32_t m_scheme_end = 0;      // index of ':'
  std::uint32_t m_username_begin = 0, m_username_end = 0;
  std::uint32_t m_password_begin = 0, m_password_end = 0;
  std::uint32_t m_host_begin = 0, m_host_end = 0;
  std::uint32_t m_path_begin = 0, m_path_end = 0;
  std::uint32_t m_query_begin = 0, m_query_end = 0;  // after '?'
  std::uint32_t m_fragment_begin = 0;                 // after '#'
  std::optional<std::uint16_t> m_port;
  bool m_has_host = false;
  bool m_has_query = false;
  bool m_has_fragment = false;
  bool m_opaque_path = false;
};

/// The default port of a special scheme ("http" 80, "https" 443, "ws" 80, "wss" 443,
/// "ftp" 21); nullopt for "file" and every other scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept;

}  // namespace quorix::url
