#pragma once

#include "shell/offline/navigation_error.hpp"

namespace quorix::shell::offline {

/// COREWEBVIEW2_WEB_ERROR_STATUS: why WebView2 says a main-frame navigation failed.
/// The Windows backend's declaration of the runtime's interface uses this enum, and
/// tests/shell/win32/webview2_abi_layout_test.py holds its values against the runtime's.
/// A later runtime may report values not named here.
enum class WebView2WebErrorStatus : int {
  unknown = 0,
  certificate_common_name_is_incorrect = 1,
  certificate_expired = 2,
  client_certificate_contains_errors = 3,
  certificate_revoked = 4,
  certificate_is_invalid = 5,
  server_unreachable = 6,
  timeout = 7,
  error_http_invalid_server_response = 8,
  connection_aborted = 9,
  connection_reset = 10,
  disconnected = 11,
  cannot_connect = 12,
  host_name_not_resolved = 13,
  operation_canceled = 14,
  redirect_failed = 15,
  unexpected_error = 16,
  valid_authentication_credentials_required = 17,
  valid_proxy_authentication_required = 18,
};

/// The engine-neutral kind of a WebView2 navigation that ended with `status`. Statuses
/// it does not know are `NavigationError::other`, left to the engine.
NavigationError navigation_error(WebView2WebErrorStatus status) noexcept;

}  // namespace quorix::shell::offline
