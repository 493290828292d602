#pragma once

#include "base/expected.hpp"

#include <optional>
#include <string>

namespace quorix::access {

/// The URL Pattern Standard's URLPatternInit dictionary: a pattern (or, for matching, a
/// URL) given one component at a time. An absent member is nullopt; "" is present.
struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;

  friend bool operator==(const UrlPatternInit&, const UrlPatternInit&) = default;
};

/// Whether an init holds pattern text, or URL components to match.
enum class InitType : unsigned char { pattern, url };

/// The standard's "process a URLPatternInit": fills absent components from `base_url`
/// where the init is not more specific, resolves a relative pathname against it, strips
/// the ":", "?" and "#" separators, and for InitType::url canonicalizes every component.
/// For InitType::pattern the components start absent; for InitType::url, empty.
/// Fails when `base_url` is not a URL or a URL component cannot be canonicalized.
Expected<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type);

}  // namespace quorix::access
