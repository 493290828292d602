#include "shell/offline/webkitgtk_load_error.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::offline {
namespace {

namespace codes = webkitgtk_error_code;
using Domain = WebKitGtkErrorDomain;

// Every failure WebKitGTK's network stack reports for a main-frame load, and what the
// client's page makes of it: network failures get the page with their reason,
// cancellations and everything else are left to the engine.
TEST(WebKitGtkLoadError, TellsNetworkFailuresFromEverythingElse) {
  struct Case {
    Domain domain;
    int code;
    NavigationError error;
    std::optional<Unreachable> page;
  };
  constexpr int kGioFailed = 0;                // G_IO_ERROR_FAILED
  constexpr int kGioPermissionDenied = 14;     // G_IO_ERROR_PERMISSION_DENIED
  constexpr int kWebKitNetworkFailed = 399;    // WEBKIT_NETWORK_ERROR_FAILED
  constexpr int kWebKitUnknownProtocol = 301;  // WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL
  const Case cases[] = {
      {Domain::gio, codes::kGioHostNotFound, NavigationError::name_not_resolved, Unreachable::offline},
      {Domain::gio, codes::kGioNetworkUnreachable, NavigationError::network_unreachable, Unreachable::offline},
      {Domain::gio, codes::kGioHostUnreachable, NavigationError::network_unreachable, Unreachable::offline},
      {Domain::gio, codes::kGioConnectionRefused, NavigationError::connection_refused,
       Unreachable::server_not_answering},
      {Domain::gio, codes::kGioProxyFailed, NavigationError::connection_refused, Unreachable::server_not_answering},
      {Domain::gio, codes::kGioConnectionClosed, NavigationError::connection_reset, Unreachable::server_not_answering},
      {Domain::gio, codes::kGioNotConnected, NavigationError::connection_reset, Unreachable::server_not_answering},
      {Domain::gio, codes::kGioTimedOut, NavigationError::timed_out, Unreachable::server_not_answering},
      {Domain::gio, codes::kGioCancelled, NavigationError::cancelled, std::nullopt},
      {Domain::gio, kGioFailed, NavigationError::other, std::nullopt},
      {Domain::gio, kGioPermissionDenied, NavigationError::other, std::nullopt},
      // The resolver's and TLS's domains mean one thing whatever their code.
      {Domain::resolver, 0, NavigationError::name_not_resolved, Unreachable::offline},
      {Domain::resolver, 1, NavigationError::name_not_resolved, Unreachable::offline},
      {Domain::tls, 0, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {Domain::tls, 3, NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {Domain::webkit_network, codes::kWebKitNetworkCancelled, NavigationError::cancelled, std::nullopt},
      {Domain::webkit_network, kWebKitNetworkFailed, NavigationError::other, std::nullopt},
      {Domain::webkit_network, kWebKitUnknownProtocol, NavigationError::other, std::nullopt},
      // A GIO code in another domain is not read as one.
      {Domain::other, codes::kGioConnectionRefused, NavigationError::other, std::nullopt},
      {Domain::webkit_network, codes::kGioConnectionRefused, NavigationError::other, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto error = navigation_error(c.domain, c.code);
    EXPECT_EQ(error, c.error) << "domain " << static_cast<int>(c.domain) << " code " << c.code;
    EXPECT_EQ(classify(error), c.page) << "domain " << static_cast<int>(c.domain) << " code " << c.code;
  }
}

}  // namespace
}  // namespace quorix::shell::offline
