#include "shell/win32/offline_navigation.hpp"

#include "shell/offline/webview2_web_error.hpp"
#include "shell/win32/environment_options.hpp"
#include "shell/win32/network_changes.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using webview2::WebErrorStatus;
using PortableStatus = offline::WebView2WebErrorStatus;

/// Where a document shown from a string stands: the client's page is the only one.
constexpr std::string_view kPageFromString = "about:blank";

// The portable mapping names the runtime's statuses by value; the runtime's declaration
// here is where the values come from.
constexpr bool same(WebErrorStatus runtime, PortableStatus portable) {
  return static_cast<int>(runtime) == static_cast<int>(portable);
}
static_assert(same(WebErrorStatus::unknown, PortableStatus::unknown) &&
              same(WebErrorStatus::certificate_common_name_is_incorrect,
                   PortableStatus::certificate_common_name_is_incorrect) &&
              same(WebErrorStatus::certificate_expired, PortableStatus::certificate_expired) &&
              same(WebErrorStatus::client_certificate_contains_errors,
                   PortableStatus::client_certificate_contains_errors) &&
              same(WebErrorStatus::certificate_revoked, PortableStatus::certificate_revoked) &&
              same(WebErrorStatus::certificate_is_invalid, PortableStatus::certificate_is_invalid) &&
              same(WebErrorStatus::server_unreachable, PortableStatus::server_unreachable) &&
              same(WebErrorStatus::timeout, PortableStatus::timeout) &&
              same(WebErrorStatus::error_http_invalid_server_response,
                   PortableStatus::error_http_invalid_server_response) &&
              same(WebErrorStatus::connection_aborted, PortableStatus::connection_aborted) &&
              same(WebErrorStatus::connection_reset, PortableStatus::connection_reset) &&
              same(WebErrorStatus::disconnected, PortableStatus::disconnected) &&
              same(WebErrorStatus::cannot_connect, PortableStatus::cannot_connect) &&
              same(WebErrorStatus::host_name_not_resolved, PortableStatus::host_name_not_resolved) &&
              same(WebErrorStatus::operation_canceled, PortableStatus::operation_canceled) &&
              same(WebErrorStatus::redirect_failed, PortableStatus::redirect_failed) &&
              same(WebErrorStatus::unexpected_error, PortableStatus::unexpected_error) &&
              same(WebErrorStatus::valid_authentication_credentials_required,
                   PortableStatus::valid_authentication_credentials_required) &&
              same(WebErrorStatus::valid_proxy_authentication_required,
                   PortableStatus::valid_proxy_authentication_required));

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
  m_events.navigation_failed(url, offline::navigation_error(static_cast<PortableStatus>(status)));
  return S_OK;
}

}  // namespace quorix::shell::win32
