#pragma once

#include <string>

#include "shell/web_view_settings.hpp"

namespace quorix::shell {

/// The browser-arguments text with which WebView2 is started for a web view with
/// `settings`: the host's defaults (PDF and web-UI features and SmartScreen off, media
/// autoplay without a user gesture), followed by " --proxy-server=" and the proxy server
/// when the settings name one. Any thread.
std::string browser_arguments(const WebViewSettings& settings);

}  // namespace quorix::shell
