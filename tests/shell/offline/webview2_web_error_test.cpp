#include "shell/offline/webview2_web_error.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::offline {
namespace {

using Status = WebView2WebErrorStatus;

// Every status the runtime reports, and what the client's page makes of it: network
// failures get the page with their reason, cancellations and everything else are left
// to the runtime.
TEST(WebView2WebError, TellsNetworkFailuresFromEverythingElse) {
  struct Case {
    Status status;
    NavigationError error;
    std::optional<Unreachable> page;
  };
  const Case cases[] = {
      {Status::unknown, NavigationError::other, std::nullopt},
      {Status::certificate_common_name_is_incorrect, NavigationError::insecure_connection,
       Unreachable::secure_connection_failed},
      {Status::certificate_expired, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {Status::client_certificate_contains_errors, NavigationError::insecure_connection,
       Unreachable::secure_connection_failed},
      {Status::certificate_revoked, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {Status::certificate_is_invalid, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {Status::server_unreachable, NavigationError::network_unreachable, Unreachable::offline},
      {Status::timeout, NavigationError::timed_out, Unreachable::server_not_answering},
      {Status::error_http_invalid_server_response, NavigationError::connection_reset,
       Unreachable::server_not_answering},
      {Status::connection_aborted, NavigationError::connection_reset, Unreachable::server_not_answering},
      {Status::connection_reset, NavigationError::connection_reset, Unreachable::server_not_answering},
      {Status::disconnected, NavigationError::network_unreachable, Unreachable::offline},
      {Status::cannot_connect, NavigationError::connection_refused, Unreachable::server_not_answering},
      {Status::host_name_not_resolved, NavigationError::name_not_resolved, Unreachable::offline},
      {Status::operation_canceled, NavigationError::cancelled, std::nullopt},
      {Status::redirect_failed, NavigationError::other, std::nullopt},
      {Status::unexpected_error, NavigationError::other, std::nullopt},
      {Status::valid_authentication_credentials_required, NavigationError::other, std::nullopt},
      {Status::valid_proxy_authentication_required, NavigationError::other, std::nullopt},
      // A status added by a later runtime is not guessed at.
      {static_cast<Status>(99), NavigationError::other, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto error = navigation_error(c.status);
    EXPECT_EQ(error, c.error) << static_cast<int>(c.status);
    EXPECT_EQ(classify(error), c.page) << static_cast<int>(c.status);
  }
}

}  // namespace
}  // namespace quorix::shell::offline
