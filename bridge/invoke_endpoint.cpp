#include "bridge/invoke_endpoint.hpp"

#include "bridge/http_reply.hpp"
#include "bridge/request_reader.hpp"
#include "src/lib/diagnostic_log.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kOnlyPostAndOptions = "only POST and OPTIONS are allowed";
constexpr std::string_view kWebviewGone = "failed to acquire webview reference";

}  // namespace

InvokeEndpoint::InvokeEndpoint(const Dispatcher& dispatcher, CallSource source, WebviewAlive alive)
    : m_dispatcher(dispatcher), m_source(std::move(source)), m_alive(std::move(alive)) {}

void InvokeEndpoint::handle(HttpRequest request, HttpResponder respond) const {
  if (request.method == "OPTIONS") return respond(preflight_response());
  if (request.method != "POST") return respond(text_response(405, std::string(kOnlyPostAndOptions)));
  if (!m_alive()) return respond(text_response(500, std::string(kWebviewGone)));

  auto call = read_invoke_request(std::move(request));
  if (!call) return respond(text_response(500, call.error()));
  m_dispatcher.dispatch(std::move(call).value(), m_source, Responder([respond = std::move(respond)](Reply reply) {
    // The reply may come from a worker, where no boundary catches for this request.
    try {
      respond(reply_response(std::move(reply)));
    } catch (...) {
      log_current_failure("replying to a page call failed");
      respond.fail();
    }
  }));
}

}  // namespace quorix::bridge
