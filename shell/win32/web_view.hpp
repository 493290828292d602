#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "context/window_definition.hpp"
#include "shell/backend.hpp"
#include "shell/web_view.hpp"
#include "shell/web_view_engine.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/offline_navigation.hpp"
#include "shell/win32/requests.hpp"
#include "shell/win32/webview2_abi.hpp"
#include "shell/win32/webview2_runtime.hpp"
#include "base/expected.hpp"

namespace quorix::shell::win32 {

/// How long the runtime may take to answer each step of setting up a web view (creating
/// the environment, creating the controller, registering the page scripts). A first
/// start on a slow, busy machine takes seconds; a runtime that has not answered after a
/// minute never will, and the client must not wait for ever behind a hidden window.
inline constexpr std::chrono::milliseconds kRuntimeAnswerLimit{60'000};

/// One WebView2 web view filling a window: created from the window's web-view settings
/// and the host's setup, it serves the setup's protocols at http://<name>.localhost/,
/// hands posted messages to the setup's handler, runs the initialization scripts in
/// every document, evaluates scripts on request, and shows the client's own page while
/// the front end cannot be reached. UI thread only, except where said.
class WebView final : private WebViewEngine {
 public:
  /// Creates the environment (user-data folder, browser arguments, the user's UI
  /// language) and the web view inside `parent` (a private one when the setup's settings
  /// ask for private browsing), applies the other settings, installs the
  /// scripts and handlers, and starts loading the start URL. The runtime reports back
  /// through the message loop, so this pumps messages until it has. Fails with the
  /// runtime's description, or when the runtime has not answered a step within
  /// `answer_limit`.
  static Expected<std::unique_ptr<WebView>> create(const WebView2EntryPoint& runtime, HWND parent,
                                                   const context::WindowDefinition& definition, WebViewSetup setup,
                                                   PostToUi post,
                                                   std::chrono::milliseconds answer_limit = kRuntimeAnswerLimit);

  /// Closes the web view; replies still on their way find it gone and are dropped.
  ~WebView() override;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  /// Makes the web view fill `bounds` of its window (physical pixels).
  void resize(RECT bounds) noexcept;
  /// Gives the web view the keyboard focus.
  void focus() noexcept;
  /// Runs `script` in the current document; fire and forget.
  Expected<void> evaluate_script(std::string_view script);

 private:
  WebView(HWND parent, ComPtr<webview2::ICoreWebView2Controller> controller, ComPtr<webview2::ICoreWebView2> web_view,
          std::shared_ptr<WebResourceRequests> requests, MessageHandler on_message);

  void navigate(const std::string& url) override;
  void reload(Reload how) override;
  std::string current_url() const override { return web_view_url(); }
  bool show_error_page(const std::string& html, const std::string& failed_url) override;
  void start_timer(std::chrono::milliseconds delay) override;
  void stop_timer() override;
  static void CALLBACK on_timer(HWND, UINT, UINT_PTR self, DWORD) noexcept;
  void start_process_timer(std::chrono::milliseconds delay) override;
  void stop_process_timer() override;
  static void CALLBACK on_process_timer(HWND, UINT, UINT_PTR id, DWORD) noexcept;
  void offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) override;
  void withdraw_offer() override;
  void end_web_process() override;
  void restart_engine(const std::string& url) override;
  /// Closes the dead controller, makes the runtime's objects anew as `create` made them
  /// first, and loads `url`.
  Expected<void> restart(const std::string& url);
  /// Applies the settings, installs the scripts and handlers, shows the web view and
  /// loads `url`.
  Expected<void> start(const std::string& url);
  HRESULT on_process_failed(webview2::ICoreWebView2ProcessFailedEventArgs* args);
  /// Stops ProcessFailed's reports and closes the controller.
  void close_runtime() noexcept;

  Expected<void> configure(const WebViewSettings& wanted);
  Expected<void> install_handlers();
  Expected<void> install_scripts(const std::vector<InitScript>& init_scripts, std::chrono::milliseconds answer_limit);
  HRESULT on_message(webview2::ICoreWebView2WebMessageReceivedEventArgs* args);
  /// The address of the document the web view shows now; empty when the runtime does
  /// not say.
  std::string web_view_url() const;
  /// Starts `script` in the current document, ignoring its result.
  HRESULT execute(const wchar_t* script);

  /// The window the web view fills, which times the client's attempts.
  HWND m_parent;
  ComPtr<webview2::ICoreWebView2Controller> m_controller;
  ComPtr<webview2::ICoreWebView2> m_web_view;
  /// The requests waiting for replies; released after the web view has closed.
  std::shared_ptr<WebResourceRequests> m_requests;
  MessageHandler m_on_message;
  /// What the runtime's events mean, and the reports that go to it.
  std::unique_ptr<shell::WebView> m_events;
  std::unique_ptr<OfflineNavigation> m_offline;  /// What making the web view anew after its whole engine ended takes: the same runtime,
  /// setup (data folder, scripts, protocols) and answer limit as the first time.
  struct Restart {
    WebView2EntryPoint runtime;
    WebViewSetup setup;
    PostToUi post;
    std::chrono::milliseconds answer_limit{};
  };
  Restart m_restart;
  /// ProcessFailed's registration on the web view, while it holds.
  std::optional<EventRegistrationToken> m_process_failed_token;
};

}  // namespace quorix::shell::win32
