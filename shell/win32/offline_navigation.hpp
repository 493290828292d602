#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "shell/offline/texts.hpp"
#include "shell/web_view.hpp"
#include "shell/win32/requests.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

class NetworkChanges;

/// The language of the client's page: the user's Windows display language when the page
/// has texts for it.
offline::Language page_language();

/// Reports one WebView2 web view's completed navigations, and the system's word that the
/// computer's network addresses changed (the network came back), to the portable web
/// view that decides what they mean. UI thread only.
class OfflineNavigation final {
 public:
  /// Starts watching the network for `events`, which must outlive this object; `post`
  /// runs work on the UI thread.
  OfflineNavigation(shell::WebView& events, PostToUi post);
  /// Stops watching the network.
  ~OfflineNavigation();
  OfflineNavigation(const OfflineNavigation&) = delete;
  OfflineNavigation& operator=(const OfflineNavigation&) = delete;

  /// The runtime's NavigationCompleted report for the web view, which stands at `url`
  /// now (on failure, where the runtime's error page stands).
  HRESULT navigation_completed(webview2::ICoreWebView2NavigationCompletedEventArgs* args, const std::string& url);

 private:
  shell::WebView& m_events;
  /// Lets work posted from the network watch find out whether this object still exists.
  std::shared_ptr<OfflineNavigation*> m_alive;
  std::unique_ptr<NetworkChanges> m_network;
};

}  // namespace quorix::shell::win32
