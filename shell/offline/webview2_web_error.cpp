/*
 * Sorts WebView2's web error statuses into the same engine-neutral kinds as the WebKitGTK mapping,
 * so that the recovery needs no knowledge of the engine. Several statuses share one kind.
 */
#include "shell/offline/webview2_web_error.hpp"

namespace quorix::shell::offline {

NavigationError navigation_error(WebView2WebErrorStatus status) noexcept {
  using Status = WebView2WebErrorStatus;
  switch (status) {
    case Status::host_name_not_resolved:
      return NavigationError::name_not_resolved;
    case Status::server_unreachable:
    case Status::disconnected:
      return NavigationError::network_unreachable;
    case Status::cannot_connect:
      return NavigationError::connection_refused;
    case Status::connection_aborted:
    case Status::connection_reset:
    // An invalid HTTP reply is grouped with broken connections instead of being left to the engine
    // as `other`.
    case Status::error_http_invalid_server_response:
      return NavigationError::connection_reset;
    case Status::timeout:
      return NavigationError::timed_out;
    case Status::certificate_common_name_is_incorrect:
    case Status::certificate_expired:
    case Status::client_certificate_contains_errors:
    case Status::certificate_revoked:
    case Status::certificate_is_invalid:
      return NavigationError::insecure_connection;
    case Status::operation_canceled:
      return NavigationError::cancelled;
    // These are listed without a default label; a value that a later runtime adds matches no case
    // and also reaches the final return.
    case Status::unknown:
    case Status::redirect_failed:
    case Status::unexpected_error:
    case Status::valid_authentication_credentials_required:
    case Status::valid_proxy_authentication_required:
      break;
  }
  return NavigationError::other;
}

}  // namespace quorix::shell::offline
