/*
 * Translates a WebKitGTK load error into the engine-neutral kind that
 * OfflineRecovery::navigation_failed takes. The domain is looked at first, because a code has a
 * meaning only within its domain: 19 is a cancel from GIO but an unknown code from WebKit's
 * network domain.
 */
#include "shell/offline/webkitgtk_load_error.hpp"

namespace quorix::shell::offline {
namespace {

namespace codes = webkitgtk_error_code;

NavigationError gio_navigation_error(int gio_code) noexcept {
  switch (gio_code) {
    case codes::kGioCancelled:
      return NavigationError::cancelled;
    case codes::kGioHostNotFound:
      return NavigationError::name_not_resolved;
    case codes::kGioNetworkUnreachable:
    case codes::kGioHostUnreachable:
      return NavigationError::network_unreachable;
    case codes::kGioConnectionRefused:
    // A failing proxy counts as a refused connection, as there is no separate case for it here.
    case codes::kGioProxyFailed:
      return NavigationError::connection_refused;
    case codes::kGioConnectionClosed:
    case codes::kGioNotConnected:
      return NavigationError::connection_reset;
    case codes::kGioTimedOut:
      return NavigationError::timed_out;
    default:
      return NavigationError::other;
  }
}

}  // namespace

NavigationError navigation_error(WebKitGtkErrorDomain domain, int code) noexcept {
  switch (domain) {
    case WebKitGtkErrorDomain::gio:
      return gio_navigation_error(code);
    case WebKitGtkErrorDomain::resolver:
      return NavigationError::name_not_resolved;
    case WebKitGtkErrorDomain::tls:
      return NavigationError::insecure_connection;
    case WebKitGtkErrorDomain::webkit_network:
      // Cancels must stay apart from other failures: OfflineRecovery ends a running outage on
      // `other` but keeps trying after a cancel.
      return code == codes::kWebKitNetworkCancelled ? NavigationError::cancelled : NavigationError::other;
    case WebKitGtkErrorDomain::other:
      break;
  }
  return NavigationError::other;
}

}  // namespace quorix::shell::offline
