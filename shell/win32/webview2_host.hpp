#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "context/window_definition.hpp"
#include "shell/backend.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"
#include "shell/win32/webview2_runtime.hpp"
#include "src/lib/expected.hpp"

namespace quorix::shell::win32 {

/// Runs work on the UI thread, after work posted before it. Any thread.
using PostToUi = std::function<void(std::function<void()>)>;

/// One WebView2 web view filling a window: created from the window's web-view settings
/// and the host's setup, it serves the setup's protocols at http://<name>.localhost/,
/// hands posted messages to the setup's handler, runs the initialization scripts in
/// every document and evaluates scripts on request. UI thread only, except where said.
class WebView2Host {
 public:
  /// Creates the environment (user-data folder, browser arguments, the user's UI
  /// language) and the web view inside `parent`, applies the settings, installs the
  /// scripts and handlers, and starts loading the start URL. The runtime reports back
  /// through the message loop, so this pumps messages until it has. Fails with the
  /// runtime's description.
  static Expected<std::unique_ptr<WebView2Host>> create(const WebView2EntryPoint& runtime, HWND parent,
                                                        const context::WindowDefinition& definition, WebViewSetup setup,
                                                        PostToUi post);

  /// Closes the web view; replies still on their way find it gone and are dropped.
  ~WebView2Host();
  WebView2Host(const WebView2Host&) = delete;
  WebView2Host& operator=(const WebView2Host&) = delete;

  /// Makes the web view fill `bounds` of its window (physical pixels).
  void resize(RECT bounds) noexcept;
  /// Gives the web view the keyboard focus.
  void focus() noexcept;
  /// Runs `script` in the current document; fire and forget.
  Expected<void> evaluate_script(std::string_view script);

 private:
  struct Shared;
  WebView2Host(std::shared_ptr<Shared> shared, ComPtr<webview2::ICoreWebView2Controller> controller,
               ComPtr<webview2::ICoreWebView2> web_view);

  Expected<void> configure(const context::WindowDefinition& definition);
  Expected<void> install_handlers();
  Expected<void> install_scripts();
  HRESULT on_resource_requested(webview2::ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT on_message(webview2::ICoreWebView2WebMessageReceivedEventArgs* args);

  /// What responders on other threads reach through a weak reference.
  std::shared_ptr<Shared> m_shared;
  ComPtr<webview2::ICoreWebView2Controller> m_controller;
  ComPtr<webview2::ICoreWebView2> m_web_view;
};

}  // namespace quorix::shell::win32
