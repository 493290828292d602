#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix::bridge {

/// HTTP header fields in arrival order. Names compare without regard to ASCII letter
/// case; values are raw bytes (a page may send any).
class HeaderMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  /// The value of the first field named `name`, if any.
  std::optional<std::string_view> find(std::string_view name) const noexcept;
  bool contains(std::string_view name) const noexcept { return find(name).has_value(); }
  /// Replaces every field named `name` by one with `value`.
  void set(std::string name, std::string value);
  /// Adds a field, keeping those of the same name.
  void append(std::string name, std::string value);
  /// Makes room for `count` fields in all, so that adding up to that many allocates once.
  void reserve(std::size_t count) { m_entries.reserve(count); }

  const std::vector<Entry>& entries() const noexcept { return m_entries; }
  bool empty() const noexcept { return m_entries.empty(); }

 private:
  std::vector<Entry> m_entries;
};

/// Whether two texts are equal without regard to ASCII letter case (header names,
/// media types).
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept;
inline bool header_name_equals(std::string_view a, std::string_view b) noexcept {
  return equals_ignoring_ascii_case(a, b);
}

/// Whether `name` is a valid header field name: one or more token characters.
bool is_valid_header_name(std::string_view name) noexcept;

/// Whether `value` may be sent as a header field value: it holds no CR, LF or NUL,
/// the bytes that would end or split a field.
bool is_valid_header_value(std::string_view value) noexcept;

/// Whether every byte of a received header value is a tab or visible ASCII (0x20 to
/// 0x7E): such a value reads as text; any other value is unreadable to the bridge.
bool is_readable_header_value(std::string_view value) noexcept;

/// Whether `value` is a syntactically valid media type: type "/" subtype, then any
/// number of ";" parameters (token "=" token or quoted string), with optional
/// whitespace around the separators and at either end.
bool is_valid_media_type(std::string_view value) noexcept;

/// A request that a web view hands to the host instead of the network.
struct HttpRequest {
  std::string method;
  std::string url;
  HeaderMap headers;
  /// Raw body bytes.
  std::string body;
  /// The address of the document the requesting web view showed when the request came:
  /// its origin is the web view's origin at that time. Empty when the backend cannot tell.
  std::string web_view_url = {};
  /// Whether a page of the web view the host made sent it, and not a pop-up an engine
  /// built from that web view's configuration (shell/own_view.hpp). True where the
  /// backend's engine builds no such pop-up.
  bool from_own_view = true;
};

/// The host's answer to an intercepted request.
struct HttpResponse {
  std::uint16_t status = 200;
  HeaderMap headers;
  /// Raw body bytes.
  std::string body;
};

}  // namespace quorix::bridge
