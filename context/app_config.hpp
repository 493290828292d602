#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "context/identity.hpp"
#include "context/security.hpp"
#include "context/window_definition.hpp"
#include "src/lib/url.hpp"

namespace quorix::context {

/// Where the production front end comes from: a URL, a local folder or a list of files.
using FrontendDist = std::variant<url::Url, std::filesystem::path, std::vector<std::filesystem::path>>;

struct FrontendSources {
  std::optional<url::Url> dev_url;
  std::optional<FrontendDist> frontend_dist;
};

/// The application configuration record, compiled in.
struct AppConfig {
  Identity identity;
  FrontendSources build;
  std::vector<WindowDefinition> windows;
  SecuritySettings security;
  /// Icon files used only when the client is packaged; the running client never reads them.
  std::vector<std::string> packaging_icons;
};

}  // namespace quorix::context
