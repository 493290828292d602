#pragma once

#include "shell/offline/navigation_error.hpp"

namespace quorix::shell::offline {

/// The error domain of a WebKitGTK main-frame load failure. The network stack reports
/// GIO's own errors; WebKit's network domain carries cancellations and its policy
/// decisions. The GTK backend names the domain of the GError it gets.
enum class WebKitGtkErrorDomain {
  /// G_IO_ERROR: the code is one of GIO's GIOErrorEnum.
  gio,
  /// G_RESOLVER_ERROR: the server's name did not resolve, whatever the code.
  resolver,
  /// G_TLS_ERROR: no secure connection, whatever the code.
  tls,
  /// WEBKIT_NETWORK_ERROR: the code is one of WebKitNetworkError.
  webkit_network,
  /// Any other domain.
  other,
};

/// The codes of GIO's GIOErrorEnum and WebKit's WebKitNetworkError that tell failures
/// apart, by their values in those libraries' binary interfaces (the GTK backend checks
/// them against its headers at compile time).
namespace webkitgtk_error_code {
inline constexpr int kGioCancelled = 19;
inline constexpr int kGioTimedOut = 24;
inline constexpr int kGioHostNotFound = 28;
inline constexpr int kGioHostUnreachable = 37;
inline constexpr int kGioNetworkUnreachable = 38;
inline constexpr int kGioConnectionRefused = 39;
inline constexpr int kGioProxyFailed = 40;
/// Also G_IO_ERROR_BROKEN_PIPE, the same code.
inline constexpr int kGioConnectionClosed = 44;
inline constexpr int kGioNotConnected = 45;
inline constexpr int kWebKitNetworkCancelled = 302;
}  // namespace webkitgtk_error_code

/// The engine-neutral kind of a WebKitGTK main-frame load failure with error `code` in
/// `domain`. Codes it does not know are `NavigationError::other`, left to the engine.
NavigationError navigation_error(WebKitGtkErrorDomain domain, int code) noexcept;

}  // namespace quorix::shell::offline
