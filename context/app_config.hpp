#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "access/grant_tables.hpp"
#include "context/window_definition.hpp"
#include "base/url.hpp"

namespace quorix::context {

/// What the application is, as the configuration names it.
struct Identity {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  /// Reverse-domain identifier; also names the per-user browsing-data folder.
  std::string identifier;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build_metadata;
};

/// The package record handed to the shell beside the configuration.
struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

/// How page calls reach the host. "brownfield" sends them straight from the page; the
/// page-side routing also knows "isolation", which this host never produces.
enum class BridgePattern { brownfield };

/// The pattern object the page-bridge script publishes: {"pattern": "brownfield"}.
nlohmann::json pattern_object(BridgePattern pattern);

/// The security section of the configuration.
struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  /// Adds the statement that freezes Object.prototype to the page-bridge script.
  bool freeze_prototype = false;
  BridgePattern pattern = BridgePattern::brownfield;
  /// Capability identifiers granted by configuration.
  std::vector<std::string> capabilities;
  /// Extra headers the host would add to what it serves (name, value).
  std::vector<std::pair<std::string, std::string>> response_headers;
  /// A page-global convenience object for the host's facilities.
  bool global_api = false;
  /// A protocol through which pages could load local files.
  bool file_serving_protocol = false;
};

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

/// This application's grants: none. Every facility command but the channel fetch is
/// refused, and application commands pass only from the application's own pages.
access::GrantTables application_grants();

}  // namespace quorix::context
