#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorix::context {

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

}  // namespace quorix::context
