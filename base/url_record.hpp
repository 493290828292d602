#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::url {

/// A URL record of the URL Standard, mutable, for code that drives the parser directly
/// (URL Pattern canonicalizes pattern pieces by running single parser states on a
/// dummy record). Everything else should use the immutable url::Url.
struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  /// The serialized host; nullopt when the URL has none, "" for the empty host.
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  /// Path segments, unless `has_opaque_path`, in which case the path is `opaque_path`.
  std::vector<std::string> path;
  std::string opaque_path;
  bool has_opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const noexcept;
  bool includes_credentials() const noexcept { return !username.empty() || !password.empty(); }
};

/// The states of the basic URL parser that can be given as a state override.
enum class ParserState : unsigned char {
  scheme_start,
  host,
  hostname,
  port,
  path_start,
  opaque_path,
  query,
  fragment,
};

/// The basic URL parser. Without `state_override` it parses `input` (against `base` when
/// given) into `url`, which should be a fresh record. With one it runs from that state on
/// the existing `url`, as the URL Standard's setters do, and may leave `url` unchanged.
/// `input` must be scalar-value UTF-8 (utf8::to_scalar_values).
/// Returns false on failure, in which case `url` may be partly updated.
[[nodiscard]] bool basic_parse(std::string_view input, const UrlRecord* base, UrlRecord& url,
                               std::optional<ParserState> state_override = std::nullopt);

/// The URL path serializer: the opaque path, or "/" before each segment.
std::string serialize_path(const UrlRecord& url);

/// Whether `scheme` is one of the special schemes.
bool is_special_scheme(std::string_view scheme) noexcept;

}  // namespace quorix::url
