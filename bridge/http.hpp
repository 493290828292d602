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

  const std::vector<Entry>& entries() const noexcept { return m_entries; }
  bool empty() const noexcept { return m_entries.empty(); }

 private:
  std::vector<Entry> m_entries;
};

/// Whether two header names are equal without regard to ASCII letter case.
bool header_name_equals(std::string_view a, std::string_view b) noexcept;

/// A request that a web view hands to the host instead of the network.
struct HttpRequest {
  std::string method;
  std::string url;
  HeaderMap headers;
  /// Raw body bytes.
  std::string body;
};

/// The host's answer to an intercepted request.
struct HttpResponse {
  std::uint16_t status = 200;
  HeaderMap headers;
  /// Raw body bytes.
  std::string body;
};

}  // namespace quorix::bridge
