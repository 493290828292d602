/*
 * Settles which addresses count as the application's: application_url yields the base, start_url
 * resolves a window's address against it, and is_local_url compares a calling page with it.
 */
#include "context/origins.hpp"

#include <string_view>

#include "access/page_library_names.hpp"

namespace quorix::context {
namespace {

constexpr std::string_view kLocalhostSuffix = ".localhost";

bool is_web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

url::Url asset_origin(std::string_view scheme) {
  std::string text(scheme);
  text += "://";
  text += names::kAssetHost;
  return *url::Url::parse(text);
}

}  // namespace

url::Url application_url(const AppConfig& config, bool use_https_scheme) {
  if (config.build.frontend_dist) {
    // A folder or a file list gives a null pointer here and falls through to the asset origin.
    if (const auto* location = std::get_if<url::Url>(&*config.build.frontend_dist)) return *location;
  }
  return asset_origin(use_https_scheme ? "https" : "http");
}

Expected<url::Url> start_url(const WindowDefinition& window, const url::Url& app_url) {
  if (auto absolute = url::Url::parse(window.url)) return *std::move(absolute);
  if (window.url == "index.html") return app_url;
  if (auto resolved = url::Url::parse(window.url, &app_url)) return *std::move(resolved);
  return fail("cannot resolve window address \"" + window.url + "\" against " + app_url.href());
}

bool is_local_url(const url::Url& page, const url::Url& app_url,
                  const std::set<std::string, std::less<>>& app_protocols) {
  const auto scheme = page.scheme();
  if (is_web_scheme(scheme) && page.host() == names::kAssetHost) return true;
  if (scheme == app_url.scheme() && page.host() == app_url.host() && page.port() == app_url.port()) {
    return true;
  }
  const auto host = page.host();
  // The strict length test keeps a bare ".localhost" from being looked up as an empty protocol
  // name.
  if (is_web_scheme(scheme) && host.size() > kLocalhostSuffix.size() && host.ends_with(kLocalhostSuffix)) {
    // "app.localhost" has 13 characters; dropping the 10 of the suffix leaves "app" to look up.
    return app_protocols.contains(host.substr(0, host.size() - kLocalhostSuffix.size()));
  }
  return false;
}

}  // namespace quorix::context
