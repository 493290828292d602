#pragma once

#include <string>
#include <string_view>

namespace quorix::bridge {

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

}  // namespace quorix::bridge
