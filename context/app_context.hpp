#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "access/access_authority.hpp"
#include "context/app_config.hpp"
#include "context/icon.hpp"

namespace quorix::context {

/// Embedded front-end assets by path. This client embeds none: every page comes from
/// the hosted front end.
using AssetTable = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

/// Everything compiled into the program: built once at start, on the context-creation
/// thread, then moved into the shell, which keeps it until exit. Never copied.
struct AppContext {
  AppConfig config;
  PackageInfo package;
  Icon default_icon;
  /// The grant tables, compiled for the access check.
  std::unique_ptr<access::AccessAuthority> authority;
  AssetTable assets;
  /// Hashes of embedded scripts and styles for a content security policy; empty here.
  std::vector<std::string> script_hashes;
  std::vector<std::string> style_hashes;
  nlohmann::json pattern;

  AppContext() = default;
  AppContext(AppContext&&) = default;
  AppContext& operator=(AppContext&&) = default;
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;
};

/// Builds this application's context around `assets`. Throws std::runtime_error when a
/// compiled-in URL or grant pattern does not parse. Any thread (it runs on the context-creation thread).
AppContext build_app_context(AssetTable assets);

}  // namespace quorix::context
