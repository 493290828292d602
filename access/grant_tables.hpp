#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorix::access {

/// Origins a grant covers: the application's own pages, or remote pages whose URL
/// matches a URL Pattern (kept as its constructor string; compiled once by the authority).
struct LocalContext {
  friend bool operator==(const LocalContext&, const LocalContext&) = default;
};
struct RemoteContext {
  std::string url_pattern;
  friend bool operator==(const RemoteContext&, const RemoteContext&) = default;
};
using GrantContext = std::variant<LocalContext, RemoteContext>;

/// One grant of a command to windows and web views (by label pattern) at an origin.
struct GrantEntry {
  std::optional<std::uint64_t> scope_id;
  std::vector<std::string> windows;
  std::vector<std::string> web_views;
  GrantContext context;
  friend bool operator==(const GrantEntry&, const GrantEntry&) = default;
};

/// Data with which an admitted facility command narrows what it may do.
struct ScopePair {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

/// The resolved grants compiled into the application context. Keys of the command tables
/// are full command keys; the global-scope key "__app-acl__" stands for application commands.
struct GrantTables {
  std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed_commands;
  std::map<std::string, std::vector<GrantEntry>, std::less<>> denied_commands;
  std::map<std::uint64_t, ScopePair> command_scopes;
  std::map<std::string, ScopePair> global_scopes;
  /// When set, application commands need a grant even from local pages.
  bool application_commands_need_grant = false;
};

}  // namespace quorix::access
