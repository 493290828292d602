#pragma once

#include <set>
#include <string>

#include "context/app_config.hpp"
#include "base/expected.hpp"
#include "base/url.hpp"

namespace quorix::context {

/// The base against which application-relative window addresses are resolved and
/// origins judged: the production front-end location when it is a URL, otherwise the
/// internal asset origin ("http://quorix.localhost", "https" with `use_https_scheme`).
url::Url application_url(const AppConfig& config, bool use_https_scheme);

/// The URL a window's web view loads. An external or custom-protocol address is used
/// unchanged; the application-relative path "index.html" (exactly) is the application URL
/// itself; any other path is resolved against it. Fails when resolution fails.
Expected<url::Url> start_url(const WindowDefinition& window, const url::Url& app_url);

/// Whether a calling page's URL belongs to the application: the internal asset host,
/// the application URL's scheme, host and port, or name.localhost for a protocol in
/// `app_protocols` (the shell's table of application protocols, empty in this client).
bool is_local_url(const url::Url& page, const url::Url& app_url,
                  const std::set<std::string, std::less<>>& app_protocols);

}  // namespace quorix::context
