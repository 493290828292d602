#pragma once

#include <optional>

#include "base/url.hpp"

namespace quorix::access {

/// Where a page call comes from: the application's own pages (local), or a remote page
/// with its URL.
struct CallOrigin {
  /// Set for a remote origin only.
  std::optional<url::Url> remote_url;

  static CallOrigin local() { return {}; }
  static CallOrigin remote(url::Url page) { return {std::move(page)}; }
  bool is_local() const noexcept { return !remote_url; }
};

}  // namespace quorix::access
