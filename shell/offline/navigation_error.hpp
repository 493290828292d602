#pragma once

#include <optional>

namespace quorix::shell::offline {

/// Why a main-frame navigation ended without a document from the network, in terms that
/// every engine's errors map to (WebKitGTK's GError codes, WebView2's web error status).
enum class NavigationError {
  /// Stopped or replaced by another navigation: nothing failed to be reached.
  cancelled,
  /// The server's name could not be resolved.
  name_not_resolved,
  /// No route to the network or the host; the network is down or was disconnected.
  network_unreachable,
  /// The server's machine answered, but nothing listens there.
  connection_refused,
  /// The connection was reset, aborted or closed before an answer came.
  connection_reset,
  /// The server did not answer in time.
  timed_out,
  /// No secure connection: a failed TLS handshake or a certificate that was refused.
  insecure_connection,
  /// Anything else (a refused download, a policy decision, an engine fault): left to the engine.
  other,
};

/// What the client's page tells the user about a failure, in plain words.
enum class Unreachable {
  /// This computer seems to have no network.
  offline,
  /// The network is there, but the server does not answer.
  server_not_answering,
  /// A secure connection to the server could not be made.
  secure_connection_failed,
};

/// How the client's page words `error`, or nullopt when the failure is not a network one
/// (a cancellation, anything the engine should handle itself).
std::optional<Unreachable> classify(NavigationError error) noexcept;

}  // namespace quorix::shell::offline
