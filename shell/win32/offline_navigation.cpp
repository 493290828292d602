#include "shell/win32/offline_navigation.hpp"

#include "shell/win32/environment_options.hpp"
#include "shell/win32/network_changes.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using namespace webview2;
using offline::NavigationError;
using quorix::win32::to_utf8;
using quorix::win32::to_wide;

/// Where a document shown from a string stands: the client's page is the only one.
constexpr std::string_view kPageFromString = "about:blank";

}  // namespace

NavigationError navigation_error(WebErrorStatus status) noexcept {
  switch (status) {
    case WebErrorStatus::host_name_not_resolved:
      return NavigationError::name_not_resolved;
    case WebErrorStatus::server_unreachable:
    case WebErrorStatus::disconnected:
      return NavigationError::network_unreachable;
    case WebErrorStatus::cannot_connect:
      return NavigationError::connection_refused;
    case WebErrorStatus::connection_aborted:
    case WebErrorStatus::connection_reset:
    case WebErrorStatus::error_http_invalid_server_response:
      return NavigationError::connection_reset;
    case WebErrorStatus::timeout:
      return NavigationError::timed_out;
    case WebErrorStatus::certificate_common_name_is_incorrect:
    case WebErrorStatus::certificate_expired:
    case WebErrorStatus::client_certificate_contains_errors:
    case WebErrorStatus::certificate_revoked:
    case WebErrorStatus::certificate_is_invalid:
      return NavigationError::insecure_connection;
    case WebErrorStatus::operation_canceled:
      return NavigationError::cancelled;
    case WebErrorStatus::unknown:
    case WebErrorStatus::redirect_failed:
    case WebErrorStatus::unexpected_error:
    case WebErrorStatus::valid_authentication_credentials_required:
    case WebErrorStatus::valid_proxy_authentication_required:
      break;
  }
  return NavigationError::other;
}

OfflineNavigation::OfflineNavigation(ComPtr<ICoreWebView2> web_view, HWND window, const url::Url& front_end,
                                     PostToUi post)
    : m_web_view(std::move(web_view)),
      m_window(window),
      m_recovery(front_end, offline::choose_language({to_utf8(user_ui_language())}), *this),
      m_alive(std::make_shared<OfflineNavigation*>(this)),
      m_network(std::make_unique<NetworkChanges>([alive = std::weak_ptr(m_alive), post = std::move(post)] {
        post([alive] {
          // Posted work runs on the UI thread, where this object is also destroyed.
          if (const auto self = alive.lock()) (*self)->m_recovery.network_available();
        });
      })) {}

OfflineNavigation::~OfflineNavigation() {
  m_network.reset();
  stop_timer();
}

HRESULT OfflineNavigation::navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL success = FALSE;
  if (FAILED(args->get_IsSuccess(&success))) return S_OK;
  // The address the navigation went to: on failure, the runtime's error page stands there.
  const auto source = take_text([&](LPWSTR* out) { return m_web_view->get_Source(out); });
  const std::string url = source ? to_utf8(source.get()) : std::string();
  if (success) {
    if (url != kPageFromString) m_recovery.server_document_shown();
    return S_OK;
  }
  // A failed navigation is also one the page stopped, or one that an HTTP error answered:
  // only the error status tells a network failure apart.
  auto status = WebErrorStatus::unknown;
  args->get_WebErrorStatus(&status);
  const auto error = navigation_error(status);
  if (!m_recovery.navigation_failed(url, error) && error != NavigationError::cancelled) {
    // Something answered (a server's error, a refused address elsewhere): the runtime's
    // own page says what, and there is nothing left to try again.
    m_recovery.server_document_shown();
  }
  return S_OK;
}

bool OfflineNavigation::show_page(const std::string& html, const std::string&) {
  // A page from a string stands at about:blank; it names the failed address itself. The
  // runtime refuses one beyond its size limit.
  return SUCCEEDED(m_web_view->NavigateToString(to_wide(html).c_str()));
}

void OfflineNavigation::retry(const std::string& url) {
  const auto source = take_text([&](LPWSTR* out) { return m_web_view->get_Source(out); });
  if (source && to_utf8(source.get()) == url) {
    m_web_view->Reload();
  } else {
    m_web_view->Navigate(to_wide(url).c_str());
  }
}

// The timer's identifier is this object's address: unique among the window's timers,
// and how the timer procedure finds the object again.
void OfflineNavigation::start_timer(std::chrono::milliseconds delay) {
  SetTimer(m_window, reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(delay.count()), &OfflineNavigation::on_timer);
}

void OfflineNavigation::stop_timer() { KillTimer(m_window, reinterpret_cast<UINT_PTR>(this)); }

void CALLBACK OfflineNavigation::on_timer(HWND, UINT, UINT_PTR self, DWORD) noexcept {
  auto& navigation = *reinterpret_cast<OfflineNavigation*>(self);
  // A window timer repeats; each pause is planned anew.
  navigation.stop_timer();
  try {
    navigation.m_recovery.retry_due();
  } catch (...) {
    // The next report of the runtime or the network plans again.
  }
}

}  // namespace quorix::shell::win32
