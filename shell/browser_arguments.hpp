#pragma once

#include <string>

#include "context/window_definition.hpp"
#include "base/expected.hpp"

namespace quorix::shell {

/// The browser-arguments text with which WebView2 is started for `window`'s web view:
/// the definition's additional browser arguments unchanged when it names any;
/// otherwise the host's defaults (PDF and web-UI features and SmartScreen off, media
/// autoplay without a user gesture), followed by "--proxy-server=http://<address>" or
/// "socks5://<address>" when the definition names a proxy. Fails when the proxy URL
/// does not parse or is neither http nor socks5. Any thread.
Expected<std::string> browser_arguments(const context::WindowDefinition& window);

}  // namespace quorix::shell
