#pragma once

#include <optional>
#include <string>

#include "base/expected.hpp"
#include "context/window_definition.hpp"

namespace quorix::shell {

/// What a backend applies to a new web view, decided once from a window definition, so
/// that every engine does the same with it. A definition field that is not here either
/// has no web-view effect on any platform this client runs on (the rows for other
/// operating systems) or is refused by `web_view_settings`.
struct WebViewSettings {
  bool scripts_enabled = true;
  bool developer_tools_enabled = false;
  /// Ctrl with plus, minus or zero, and Ctrl with the wheel, zoom the page (page_zoom.hpp).
  bool zoom_keys_enabled = false;
  /// Files dragged from outside are the host's: the web view never opens one.
  bool host_takes_file_drops = true;
  /// Browsing data is kept in memory only and gone when the web view closes.
  bool private_browsing = false;
  /// The engine's own form autofill may be offered; see `web_view_settings`.
  bool form_autofill_enabled = true;
  /// Sent instead of the engine's own user-agent text.
  std::optional<std::string> user_agent;
  /// Shown where the page paints nothing; alpha is 0 or 255.
  std::optional<context::Color> background_color;
  /// "http://host[:port]" or "socks5://host[:port]": every request goes through it.
  std::optional<std::string> proxy_server;

  friend bool operator==(const WebViewSettings&, const WebViewSettings&) = default;
};

/// The settings for `window`'s web view, or a failure "cannot apply the web view's
/// <setting> setting: <reason>" for the first setting that an engine this client runs
/// on cannot honour as the definition asks. Any thread.
Expected<WebViewSettings> web_view_settings(const context::WindowDefinition& window);

}  // namespace quorix::shell
