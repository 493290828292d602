#include "shell/web_view_settings.hpp"

#include "base/url.hpp"

namespace quorix::shell {
namespace {

Failure refuse(std::string_view setting, std::string_view reason) {
  return fail("cannot apply the web view's " + std::string(setting) + " setting: " + std::string(reason));
}

/// The proxy as both engines take it: WebView2 only as a browser argument, which names a
/// scheme, a host and a port and nothing else.
Expected<std::string> proxy_server(const std::string& proxy_url) {
  const auto proxy = url::Url::parse(proxy_url);
  if (!proxy || !proxy->has_host() || (proxy->scheme() != "http" && proxy->scheme() != "socks5")) {
    return refuse("proxy", "unsupported proxy URL \"" + proxy_url + "\" (expected http:// or socks5:// with a host)");
  }
  if (!proxy->username().empty() || !proxy->password().empty()) {
    return refuse("proxy", "WebView2 takes no user name or password for a proxy");
  }
  std::string server(proxy->scheme());
  server += "://";
  server += proxy->host();
  if (const auto port = proxy->port()) {
    server += ':';
    server += std::to_string(*port);
  }
  return server;
}

/// The first setting of `window` that one of the engines cannot honour, as a failure.
Expected<void> check_supported(const context::WindowDefinition& window) {
  if (window.additional_browser_args) {
    return refuse("browser arguments",
                  "they are WebView2's browser command line, which WebKitGTK has no counterpart for, so what "
                  "they change would hold on Windows only");
  }
  if (window.browser_extensions_enabled) {
    return refuse("browser extensions",
                  "WebKitGTK loads no browser extensions, and WebView2 only those its host installs one by one, "
                  "which this client has none of");
  }
  if (window.background_throttling) {
    return refuse("background throttling",
                  "neither engine lets its host choose how a hidden page is throttled; each keeps its own default");
  }
  if (window.scroll_bar_style != context::ScrollBarStyle::standard) {
    return refuse("scroll bar style", "WebKitGTK draws GTK's own scroll bars only; the overlay style is WebView2's");
  }
  if (const auto& color = window.background_color; color && color->alpha != 0 && color->alpha != 255) {
    return refuse("background color", "WebView2 paints its background either opaque or fully transparent");
  }
  return {};
}

}  // namespace

Expected<WebViewSettings> web_view_settings(const context::WindowDefinition& window) {
  if (auto supported = check_supported(window); !supported) return fail(supported.error());
  WebViewSettings settings{
      .scripts_enabled = !window.javascript_disabled,
      // Null leaves the build's default, which does not enable them.
      .developer_tools_enabled = window.devtools.value_or(false),
      .zoom_keys_enabled = window.zoom_hotkeys_enabled,
      .host_takes_file_drops = window.drag_drop_enabled,
      .private_browsing = window.incognito,
      // WebKitGTK has no form autofill: asked off, nothing is offered there as asked; asked
      // on, the engine offers what it has, which there is nothing. Neither is a promise
      // the page could rest on, so both engines take the setting as it stands.
      .form_autofill_enabled = window.general_autofill_enabled,
      .user_agent = window.user_agent,
      .background_color = window.background_color,
  };
  if (window.proxy_url) {
    auto server = proxy_server(*window.proxy_url);
    if (!server) return fail(server.error());
    settings.proxy_server = std::move(server).value();
  }
  return settings;
}

}  // namespace quorix::shell
