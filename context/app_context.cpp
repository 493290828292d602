/*
 * Assembles the compiled-in context in one pass: build_app_context fills in the configuration,
 * package record and icon, compiles the grants into an authority, then takes over the caller's
 * assets. A bad URL and a rejected grant table both surface as std::runtime_error, so the caller
 * gets a whole context or none.
 */
#include "context/app_context.hpp"

#include <stdexcept>
#include <string>

#include "build_config.hpp"

namespace quorix::context {
namespace {

url::Url parse_compiled_url(std::string_view text, std::string_view what) {
  auto parsed = url::Url::parse(text);
  // `what` only labels the URL in the exception text, so a failure tells which compiled-in value
  // is wrong.
  if (!parsed) throw std::runtime_error(std::string(what) + " is not a valid URL: " + std::string(text));
  return *std::move(parsed);
}

FrontendSources frontend_sources() {
  FrontendSources sources;
  // Parsed in both modes, so an invalid development address throws even when kDevMode is false.
  sources.dev_url = parse_compiled_url(build_config::kDevServerUrl, "development server URL");
  // A development client loads the development server and treats it as the application.
  sources.frontend_dist = build_config::kDevMode
                              ? *sources.dev_url
                              : parse_compiled_url(build_config::kFrontendUrl, "front-end location");
  return sources;
}

AppConfig app_config() {
  AppConfig config;
  config.identity = {.product_name = "Quorix", .version = "0.1.0", .identifier = "com.quorix.desktop"};
  config.build = frontend_sources();
  config.windows = {main_window()};
  config.packaging_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                            "icons/icon.png",  "icons/icon.icns",   "icons/icon.ico"};
  return config;
}

PackageInfo package_info() {
  PackageInfo package;
  package.name = "Quorix";
  package.version = {.major = 0, .minor = 1, .patch = 0};
  package.description = "Quorix ERP - Aplicación de escritorio";
  package.package_name = "quorix-desktop";
  return package;
}

}  // namespace

AppContext build_app_context(AssetTable assets) {
  AppContext context;
  context.config = app_config();
  context.package = package_info();
  context.default_icon = default_window_icon();
  auto authority = access::AccessAuthority::build(application_grants());
  if (!authority) throw std::runtime_error(authority.error());
  context.authority = std::move(authority).value();
  context.assets = std::move(assets);
  // Reads the pattern from the configuration stored above, so it must come after that assignment.
  context.pattern = pattern_object(context.config.security.pattern);
  return context;
}

}  // namespace quorix::context
