#pragma once

#include <windows.h>

#include <memory>

#include "shell/offline/recovery.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/web_resource_requests.hpp"
#include "shell/win32/webview2_abi.hpp"
#include "base/url.hpp"

namespace quorix::shell::win32 {

class NetworkChanges;

/// The engine-neutral kind of a navigation that ended with `status`.
offline::NavigationError navigation_error(webview2::WebErrorStatus status) noexcept;

/// The client's own page for an unreachable front end in one WebView2 web view
/// (shell/offline): the runtime's NavigationCompleted reports go to the portable
/// recovery, which answers with the page, shown from a string in place of the runtime's
/// error page, and with retries, timed on the web view's window and started at once when
/// the system reports a change of the computer's network addresses (the network came
/// back). The page's language is the user's Windows display language when the page has
/// texts for it. UI thread only.
class OfflineNavigation final : private offline::RecoveryView {
 public:
  /// Follows `web_view`, whose start URL `front_end` names the front end's origin.
  /// `window` is the web view's window, which must outlive this object; `post` runs work
  /// on the UI thread.
  OfflineNavigation(ComPtr<webview2::ICoreWebView2> web_view, HWND window, const url::Url& front_end, PostToUi post);
  /// Stops the retries and the watch on the network.
  ~OfflineNavigation() override;
  OfflineNavigation(const OfflineNavigation&) = delete;
  OfflineNavigation& operator=(const OfflineNavigation&) = delete;

  /// The runtime's NavigationCompleted report for the web view.
  HRESULT navigation_completed(webview2::ICoreWebView2NavigationCompletedEventArgs* args);

 private:
  bool show_page(const std::string& html, const std::string& failed_url) override;
  void retry(const std::string& url) override;
  void start_timer(std::chrono::milliseconds delay) override;
  void stop_timer() override;
  static void CALLBACK on_timer(HWND, UINT, UINT_PTR self, DWORD) noexcept;

  ComPtr<webview2::ICoreWebView2> m_web_view;
  HWND m_window;
  offline::OfflineRecovery m_recovery;
  /// Lets work posted from the network watch find out whether this object still exists.
  std::shared_ptr<OfflineNavigation*> m_alive;
  std::unique_ptr<NetworkChanges> m_network;
};

}  // namespace quorix::shell::win32
