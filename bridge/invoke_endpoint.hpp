#pragma once

#include <functional>

#include "bridge/dispatcher.hpp"
#include "bridge/http.hpp"
#include "bridge/http_responder.hpp"

namespace quorix::bridge {

/// The "ipc" protocol of one web view: every page call that comes as an HTTP request
/// enters here, is read, and is handed to dispatch with a responder that answers the
/// request.
class InvokeEndpoint {
 public:
  /// `dispatcher` must outlive the endpoint; `source` names the owning web view.
  InvokeEndpoint(const Dispatcher& dispatcher, CallSource source, WebviewAlive alive);

  /// Handles one intercepted request. Answers now a preflight (OPTIONS), a method other
  /// than POST (405), a web view that is gone or a malformed request (500, text/plain);
  /// otherwise dispatches the call, whose reply `respond` receives as a 200 response
  /// later, possibly from another thread. A call with a wrong invoke key gets no
  /// response: `respond` is released uncalled. UI thread; never blocks.
  void handle(HttpRequest request, HttpResponder respond) const;

 private:
  const Dispatcher& m_dispatcher;
  CallSource m_source;
  WebviewAlive m_alive;
};

}  // namespace quorix::bridge
