#pragma once

#include "bridge/dispatcher.hpp"
#include "bridge/http.hpp"
#include "bridge/http_responder.hpp"
#include "bridge/invoke_request.hpp"
#include "base/expected.hpp"

namespace quorix::bridge {

/// Reads an intercepted POST to the invoke endpoint as an invoke request. The checks
/// run in this order and the first failure wins: content type, invoke-key header,
/// "Origin" header, callback header, error-callback header, body. Each fails with the
/// text that the endpoint sends back as its 500 body, for example "unknown content
/// type" or "missing Quorix-Invoke-Key header".
///
/// The command key is the URL's path without its leading "/", percent-decoded, with
/// ill-formed UTF-8 replaced by U+FFFD; the request's headers and body are moved into
/// the invoke request, never copied. Any thread.
Expected<InvokeRequest> read_invoke_request(HttpRequest request);

/// The "ipc" protocol of one web view: every page call that comes as an HTTP request
/// enters here, is read, and is handed to dispatch with a responder that answers the
/// request.
class InvokeEndpoint {
 public:
  /// `dispatcher` must outlive the endpoint; `source` names the owning web view.
  InvokeEndpoint(const Dispatcher& dispatcher, CallSource source, WebViewAlive alive);

  /// Handles one intercepted request. Answers now a preflight (OPTIONS), a method other
  /// than POST (405), a web view that is gone or a malformed request (500, text/plain);
  /// otherwise dispatches the call, whose reply `respond` receives as a 200 response
  /// later, possibly from another thread. A call with a wrong invoke key gets no
  /// response: `respond` is released uncalled. UI thread; never blocks.
  void handle(HttpRequest request, HttpResponder respond) const;

 private:
  const Dispatcher& m_dispatcher;
  CallSource m_source;
  WebViewAlive m_alive;
};

}  // namespace quorix::bridge
