/*
 * Checks the two steps that turn a WebView2 error status into the page a failed navigation shows.
 * The loop passes each status in the table to navigation_error, then hands the result to
 * offline::classify, which names a page or none. Both results are compared with the row, so the
 * table is the expected mapping of the whole chain.
 */
#include "shell/win32/offline_navigation.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::win32 {
namespace {

using offline::NavigationError;
using offline::Unreachable;
using webview2::WebErrorStatus;

// Every status the runtime reports, and what the client's page makes of it: network
// failures get the page with their reason, cancellations and everything else are left
// to the runtime.
TEST(OfflineNavigation, TellsNetworkFailuresFromEverythingElse) {
  struct Case {
    WebErrorStatus status;
    NavigationError error;
    // Compared as an optional: a row with nullopt fails as soon as classify names any page for it.
    std::optional<Unreachable> page;
  };
  // Several statuses share an error and several errors share a page, so each row pins both steps.
  // For example, timeout becomes timed_out and connection_aborted becomes connection_reset, yet
  // both end at server_not_answering.
  const Case cases[] = {
      {WebErrorStatus::unknown, NavigationError::other, std::nullopt},
      {WebErrorStatus::certificate_common_name_is_incorrect, NavigationError::insecure_connection,
       Unreachable::secure_connection_failed},
      {WebErrorStatus::certificate_expired, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {WebErrorStatus::client_certificate_contains_errors, NavigationError::insecure_connection,
       Unreachable::secure_connection_failed},
      {WebErrorStatus::certificate_revoked, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {WebErrorStatus::certificate_is_invalid, NavigationError::insecure_connection,
       Unreachable::secure_connection_failed},
      {WebErrorStatus::server_unreachable, NavigationError::network_unreachable, Unreachable::offline},
      {WebErrorStatus::timeout, NavigationError::timed_out, Unreachable::server_not_answering},
      {WebErrorStatus::error_http_invalid_server_response, NavigationError::connection_reset,
       Unreachable::server_not_answering},
      {WebErrorStatus::connection_aborted, NavigationError::connection_reset, Unreachable::server_not_answering},
      {WebErrorStatus::connection_reset, NavigationError::connection_reset, Unreachable::server_not_answering},
      {WebErrorStatus::disconnected, NavigationError::network_unreachable, Unreachable::offline},
      {WebErrorStatus::cannot_connect, NavigationError::connection_refused, Unreachable::server_not_answering},
      {WebErrorStatus::host_name_not_resolved, NavigationError::name_not_resolved, Unreachable::offline},
      {WebErrorStatus::operation_canceled, NavigationError::cancelled, std::nullopt},
      {WebErrorStatus::redirect_failed, NavigationError::other, std::nullopt},
      {WebErrorStatus::unexpected_error, NavigationError::other, std::nullopt},
      {WebErrorStatus::valid_authentication_credentials_required, NavigationError::other, std::nullopt},
      {WebErrorStatus::valid_proxy_authentication_required, NavigationError::other, std::nullopt},
      // A status added by a later runtime is not guessed at.
      {static_cast<WebErrorStatus>(99), NavigationError::other, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto error = navigation_error(c.status);
    // Expectations rather than assertions, so one wrong row does not hide the rows after it; the
    // number printed tells which status failed.
    EXPECT_EQ(error, c.error) << static_cast<int>(c.status);
    // Classifies the error just computed, not the row's own, so this checks the chain as a real
    // status goes through it.
    EXPECT_EQ(offline::classify(error), c.page) << static_cast<int>(c.status);
  }
}

}  // namespace
}  // namespace quorix::shell::win32
