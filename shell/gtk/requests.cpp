#include "shell/gtk/requests.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "base/diagnostic_log.hpp"
#include "shell/gtk/engine_request.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/own_view.hpp"
#include "shell/request_body.hpp"
#include "shell/request_table.hpp"

namespace quorix::shell::gtk {
namespace {

/// A protocol's handler, shared by the context that routes requests to it and the body
/// reads still running when that context goes away.
struct Route {
  ProtocolHandler handler;
  BodyRule reads_body;
  /// The requests of the context's web view, shared by its protocols.
  std::shared_ptr<RequestTable> requests;
  std::shared_ptr<const ServedView> served;
};

/// A request whose body is still being read from the engine's stream, straight into the
/// request's body text.
struct BodyRead {
  BodyRead(std::shared_ptr<Route> its_route, ProtocolResponder its_respond, bridge::HttpRequest head)
      : route(std::move(its_route)),
        respond(std::move(its_respond)),
        request(std::move(head)),
        body(declared_body_size(request.headers)) {}

  std::shared_ptr<Route> route;
  ProtocolResponder respond;
  bridge::HttpRequest request;
  GObjectPtr<GInputStream> stream;
  RequestBodyReader body;
};

/// Answers a request whose body is refused. The caller drops the read, and with it the
/// bytes read so far and the engine's stream.
void refuse(const ProtocolResponder& respond, BodyRefusal refusal) { respond(body_refusal_response(refusal)); }

/// Takes the result of one read: `count` bytes, 0 at the end of the body, or `error`
/// (owned). True when the body needs more reading.
bool took(BodyRead& read, gssize count, GError* error) {
  if (count < 0) {
    // A body that cannot be read whole is no body at all: a call dispatched with part of
    // its argument would act on something the page never sent.
    g_error_free(error);
    read.respond.fail();
    return false;
  }
  read.body.took(static_cast<gsize>(count));
  if (const auto refusal = read.body.refusal()) {
    refuse(read.respond, *refusal);
    return false;
  }
  if (count == 0) {
    read.request.body = read.body.take_body();
    read.route->handler(std::move(read.request), std::move(read.respond));
    return false;
  }
  return true;
}

/// Makes room for the next read; none when the body is refused, which answers it.
std::span<char> next_room(BodyRead& read) {
  const auto room = read.body.room();
  if (const auto refusal = read.body.refusal()) refuse(read.respond, *refusal);
  return room;
}

void on_chunk_read(GObject* source, GAsyncResult* result, gpointer data) noexcept;

/// Reads on from the engine's stream: at once as far as it has bytes (an in-memory body,
/// as page calls have, reads to its end in this turn of the main loop), then by waiting.
void read_on(std::unique_ptr<BodyRead> read) {
  GInputStream* stream = read->stream.get();
  if (G_IS_POLLABLE_INPUT_STREAM(stream) && g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream))) {
    while (true) {
      const auto room = next_room(*read);
      if (room.empty()) return;
      GError* error = nullptr;
      const gssize count = g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(stream), room.data(),
                                                                    room.size(), nullptr, &error);
      if (count < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
        g_error_free(error);
        break;
      }
      if (!took(*read, count, error)) return;
    }
  }
  const auto room = next_room(*read);
  if (room.empty()) return;
  g_input_stream_read_async(stream, room.data(), room.size(), G_PRIORITY_DEFAULT, nullptr, &on_chunk_read,
                            read.release());
}

void on_chunk_read(GObject* source, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  // A copy to fail with: the read hands its responder over when the body is whole.
  const auto respond = read->respond;
  try {
    GError* error = nullptr;
    const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    if (took(*read, count, error)) read_on(std::move(read));
  } catch (...) {
    log_current_failure("reading a protocol request failed");
    respond.fail();
  }
}

bridge::HeaderMap request_headers(WebKitURISchemeRequest* request) {
  bridge::HeaderMap headers;
  if (SoupMessageHeaders* fields = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        fields,
        [](const char* name, const char* value, gpointer map) {
          static_cast<bridge::HeaderMap*>(map)->append(name, value);
        },
        &headers);
  }
  return headers;
}

void read_request(WebKitURISchemeRequest* engine_request, const std::shared_ptr<Route>& route,
                  ProtocolResponder respond) {
  const char* method = webkit_uri_scheme_request_get_http_method(engine_request);
  WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(engine_request);
  // The client's own page for an unreachable front end stands at the address that failed,
  // with that address's origin.
  const char* shown = web_view ? webkit_web_view_get_uri(web_view) : nullptr;
  bridge::HttpRequest request{.method = method ? method : "GET",
                              .url = webkit_uri_scheme_request_get_uri(engine_request),
                              .headers = request_headers(engine_request),
                              .body = {},
                              .web_view_url = shown ? shown : "",
                              .from_own_view = web_view != nullptr && web_view == route->served->view};
  if (auto refusal = foreign_view_refusal(request)) return respond(std::move(*refusal));
  // A body the handler does not read is never asked of the engine, which ends the process
  // when asked for some that pages can send (a Blob).
  if (!route->reads_body(request)) return route->handler(std::move(request), std::move(respond));
  auto read = std::make_unique<BodyRead>(route, std::move(respond), std::move(request));
  // A size declared over the limit is refused before the engine is asked for the body.
  if (const auto refusal = read->body.refusal()) return refuse(read->respond, *refusal);
  read->stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(engine_request));
  if (!read->stream) return route->handler(std::move(read->request), std::move(read->respond));
  read_on(std::move(read));
}

void on_scheme_request(WebKitURISchemeRequest* engine_request, gpointer data) noexcept {
  std::optional<ProtocolResponder> respond;
  try {
    const auto& route = *static_cast<std::shared_ptr<Route>*>(data);
    respond.emplace(route->requests->add(std::make_unique<WebKitRequest>(engine_request)));
    // From here on the request is finished on every path: by its reply, or as
    // unanswered once the last copy of the responder has gone.
    read_request(engine_request, route, *respond);
  } catch (...) {
    log_current_failure("a protocol request failed");
    if (respond) return respond->fail();  // unless the handler has replied already
    WebKitRequest request(engine_request);
    fail_request(request);
  }
}

}  // namespace

void register_protocols(WebKitWebContext* context, const std::map<std::string, ProtocolHandler, std::less<>>& protocols,
                        const std::map<std::string, BodyRule, std::less<>>& body_rules, WorkQueue& queue,
                        std::shared_ptr<const ServedView> served) {
  auto requests = RequestTable::create([&queue](std::function<void()> work) { queue.post(std::move(work)); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const auto& [scheme, handler] : protocols) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    const auto rule = body_rules.find(scheme);
    BodyRule reads_body = rule != body_rules.end() ? rule->second : [](const bridge::HttpRequest&) { return true; };
    auto* route = new std::shared_ptr<Route>(std::make_shared<Route>(Route{handler, std::move(reads_body), requests, served}));
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_scheme_request, route,
                                           [](gpointer data) { delete static_cast<std::shared_ptr<Route>*>(data); });
  }
}

}  // namespace quorix::shell::gtk
