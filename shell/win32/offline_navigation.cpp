#include "shell/win32/offline_navigation.hpp"

#include "shell/win32/environment_options.hpp"
#include "shell/win32/network_changes.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using webview2::WebErrorStatus;

/// Where a document shown from a string stands: the client's page is the only one.
constexpr std::string_view kPageFromString = "about:blank";

}  // namespace

offline::Language page_language() { return offline::choose_language({quorix::win32::to_utf8(user_ui_language())}); }

OfflineNavigation::OfflineNavigation(shell::WebView& events, PostToUi post)
    : m_events(events),
      m_alive(std::make_shared<OfflineNavigation*>(this)),
      m_network(std::make_unique<NetworkChanges>([alive = std::weak_ptr(m_alive), post = std::move(post)] {
        post([alive] {
          // Posted work runs on the UI thread, where this object is also destroyed.
          if (const auto self = alive.lock()) (*self)->m_events.network_available();
        });
      })) {}

OfflineNavigation::~OfflineNavigation() = default;

HRESULT OfflineNavigation::navigation_completed(webview2::ICoreWebView2NavigationCompletedEventArgs* args,
                                                const std::string& url) {
  BOOL success = FALSE;
  if (FAILED(args->get_IsSuccess(&success))) return S_OK;
  if (success) {
    m_events.navigation_finished(url != kPageFromString);
    return S_OK;
  }
  // A failed navigation is also one the page stopped, or one that an HTTP error answered:
  // only the error status tells a network failure apart.
  auto status = WebErrorStatus::unknown;
  args->get_WebErrorStatus(&status);
  m_events.navigation_failed(url, offline::navigation_error(status));
  return S_OK;
}

}  // namespace quorix::shell::win32
