#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/script_template.hpp"

namespace quorix::bridge {

/// A script that the web view runs at the start of every document, before the
/// document's own scripts.
struct InitScript {
  std::string source;
  /// Run in the top-level document only, never in frames.
  bool main_frame_only = true;

  friend bool operator==(const InitScript&, const InitScript&) = default;
};

/// `script` made to run only in a page's main frame, for engines that run initialization
/// scripts in every frame (WebView2). The script goes into a block, not a function, so
/// its `var` and function declarations stay globals; our scripts declare no top-level
/// `let`, `const` or `class`, which a block would keep to itself.
std::string main_frame_only_script(std::string_view script);

/// The OS name the page scripts are completed with on this platform. The scripts also
/// know "android" and "macos", which this client never runs on.
#ifdef _WIN32
inline constexpr std::string_view kPlatformOsName = "windows";
#else
inline constexpr std::string_view kPlatformOsName = "linux";
#endif

/// Template fields holding the page-side library's fixed names (bridge global, headers,
/// drag-region attribute, ...) as `__RAW_<name>__` values, so the page scripts spell each
/// name nowhere but in access/page_library_names.hpp. Any thread.
TemplateFields library_name_fields();

/// The web view a list of initialization scripts is built for.
struct WebViewScope {
  std::string_view window_label;
  std::string_view web_view_label;
  /// The window's HTTPS-scheme setting: host protocols are then reached over "https".
  bool use_https_scheme = false;
};

/// The host's page scripts for one run: the per-run parts are completed once, on
/// construction (the invoke key reaches the page through nothing else); the per-web-view
/// parts each time a list is built. Immutable after construction; any thread.
class PageScripts {
 public:
  /// `os_name` is "windows" or "linux" (kPlatformOsName unless a test asks for another
  /// form, "android" included); `pattern` is the bridge pattern object,
  /// {"pattern": "brownfield"}.
  PageScripts(std::string_view invoke_key, std::string os_name, bool freeze_prototype, nlohmann::json pattern);

  /// The initialization-script list of one web view, in the order the web view runs it:
  /// base, invoke, metadata and bridge-bundle scripts (main frame only), then each of
  /// `facility_scripts` (facility registration order) wrapped in its own function scope,
  /// keeping its frame rule. The hosting layer's `ipc` shim (ipc_shim_script) goes ahead
  /// of the whole list.
  std::vector<InitScript> for_web_view(const WebViewScope& scope, const std::vector<InitScript>& facility_scripts) const;

  /// The page script of one of the shell's own facilities by name: "path", "event" and
  /// "window" have one; every other name has none.
  std::optional<InitScript> core_facility_script(std::string_view facility) const;

  const std::string& os_name() const noexcept { return m_os_name; }

 private:
  std::string bridge_bundle(const WebViewScope& scope) const;

  std::string m_os_name;
  bool m_freeze_prototype;
  nlohmann::json m_pattern;
  std::string m_base_script;
  std::string m_invoke_script;
};

/// Wraps a facility script in a function scope of its own: "(function () { " + text + " })();".
std::string wrap_facility_script(std::string_view text);

/// What WebView2 offers pages for posting a string to the host, as a script expression.
inline constexpr std::string_view kWebView2NativePost = "window.chrome.webview.postMessage.bind(window.chrome.webview)";

/// The hosting layer's message-channel shim: a script that defines the frozen page global
/// `ipc` whose only member `postMessage(string)` posts through `native_post`, a script
/// expression for the engine's own posting function (kWebView2NativePost, or the
/// WebKitGTK message handler's `postMessage` bound to it). Every backend installs it for
/// every document ahead of the host's initialization scripts, so it exists before the
/// invoke script runs; the host hears the posted strings through
/// WebViewSetup::on_message. Any thread.
std::string ipc_shim_script(std::string_view native_post);

/// For an engine that offers its message function to every frame and does not say which
/// one posted (WebKitGTK), the two halves of the way from the `ipc` shim to the host:
/// `relayed_post_expression()` is the shim's `native_post`, which hands each string to
/// the relay in an event on the document's window; `message_relay_script` is the relay,
/// for the top document only, in a script world of its own where the engine's function
/// (`native_post`) is offered: it posts [the URL of its document, the string], or null
/// in place of a value that is not a string. Any thread.
std::string relayed_post_expression();
std::string message_relay_script(std::string_view native_post);

}  // namespace quorix::bridge
