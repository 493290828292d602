#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace quorix::context
