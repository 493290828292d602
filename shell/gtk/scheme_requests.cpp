#include "shell/gtk/scheme_requests.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "bridge/http_reply.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/request_body.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix::shell::gtk {
namespace {

/// The messages of the failed loads that finish a request the host gave no response, and
/// one the host failed on and could not even answer with its internal error.
constexpr const char* kUnanswered = "the host gave no response";
constexpr const char* kInternalErrorLoad = "internal error";

/// A protocol's handler, shared by the context that routes requests to it and the body
/// reads still running when that context goes away.
struct Route {
  ProtocolHandler handler;
  BodyRule reads_body;
  WorkQueue& queue;
};

/// Builds the engine's response from `response` and finishes `request` with it. Throws
/// (memory exhausted) before the request is finished, never after. UI thread.
void send_response(WebKitURISchemeRequest* request, bridge::HttpResponse response) {
  const auto size = static_cast<gint64>(response.body.size());
  // The response body moves into the engine's stream without a copy.
  auto body = std::make_unique<std::string>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body.get());
  (void)body.release();  // the bytes own it now
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  auto reply = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(reply.get(), response.status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers.entries()) {
    // The HTTP layer rejects fields that would break the message framing.
    if (!bridge::is_valid_header_name(name) || !bridge::is_valid_header_value(value)) continue;
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (bridge::header_name_equals(name, "Content-Type")) {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

/// Finishes `request` as a failed load: the page's fetch fails without a response.
/// UI thread; never throws.
void fail_load(WebKitURISchemeRequest* request, const char* message) noexcept {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

/// Finishes `request` with the host's internal error; as a failed load when even that
/// answer cannot be made. UI thread; never throws.
void fail_request(WebKitURISchemeRequest* request) noexcept {
  try {
    send_response(request, bridge::internal_error_response());
  } catch (...) {
    fail_load(request, kInternalErrorLoad);
  }
}

/// Finishes `request` with `response`; with the host's internal error when that response
/// cannot be made. UI thread; never throws.
void finish(WebKitURISchemeRequest* request, bridge::HttpResponse response) noexcept {
  try {
    return send_response(request, std::move(response));
  } catch (...) {
    log_current_failure("answering a protocol request failed");
  }
  fail_request(request);
}

/// One engine request, finished exactly once on the UI thread: with the first answer
/// it gets, or, when the last reference goes unanswered, as a failed load. The engine's
/// objects are UI-thread only, so that last step is posted there from a worker thread.
class PendingRequest {
 public:
  PendingRequest(WebKitURISchemeRequest* request, WorkQueue& queue)
      : m_request(GObjectPtr<WebKitURISchemeRequest>::share(request)), m_queue(queue) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    // Every answer ran before the last reference went (each held one), so `m_finished`
    // is settled here.
    if (m_finished) return;
    if (m_queue.on_ui_thread()) {
      fail_load(m_request.get(), kUnanswered);
      return;
    }
    std::shared_ptr<GObjectPtr<WebKitURISchemeRequest>> held;
    try {
      held = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(std::move(m_request));
      m_queue.post([held] { fail_load(held->get(), kUnanswered); });
    } catch (...) {
      // The engine's request may not be released off the UI thread: this reference is
      // kept for good, and the engine cancels the request with its document.
      log_current_failure("finishing an unanswered protocol request failed");
      g_object_ref(held ? held->get() : m_request.get());
    }
  }

  WorkQueue& queue() const noexcept { return m_queue; }

  /// Finishes the request with `response` unless it is finished already. UI thread.
  void answer(bridge::HttpResponse response) noexcept {
    if (std::exchange(m_finished, true)) return;
    finish(m_request.get(), std::move(response));
  }

  /// Finishes the request with the host's internal error unless it is finished already.
  /// UI thread.
  void fail() noexcept {
    if (std::exchange(m_finished, true)) return;
    fail_request(m_request.get());
  }

  /// Finishes the request with `error`, the engine's own failure to read its body. UI
  /// thread.
  void fail_with(GError* error) noexcept {
    if (std::exchange(m_finished, true)) return;
    webkit_uri_scheme_request_finish_error(m_request.get(), error);
  }

 private:
  GObjectPtr<WebKitURISchemeRequest> m_request;
  WorkQueue& m_queue;
  /// UI thread only.
  bool m_finished = false;
};

ProtocolResponder make_responder(std::shared_ptr<PendingRequest> pending) {
  return [pending = std::move(pending)](bridge::HttpResponse response) {
    if (pending->queue().on_ui_thread()) return pending->answer(std::move(response));
    pending->queue().post(
        [pending, response = std::move(response)]() mutable { pending->answer(std::move(response)); });
  };
}

/// A request whose body is still being read from the engine's stream, straight into the
/// request's body text.
struct BodyRead {
  BodyRead(std::shared_ptr<Route> its_route, std::shared_ptr<PendingRequest> its_pending, bridge::HttpRequest head)
      : route(std::move(its_route)),
        pending(std::move(its_pending)),
        request(std::move(head)),
        body(declared_body_size(request.headers)) {}

  std::shared_ptr<Route> route;
  std::shared_ptr<PendingRequest> pending;
  bridge::HttpRequest request;
  GObjectPtr<GInputStream> stream;
  RequestBodyReader body;
};

void hand_over(const Route& route, bridge::HttpRequest request, std::shared_ptr<PendingRequest> pending) {
  route.handler(std::move(request), make_responder(std::move(pending)));
}

/// Answers a request whose body is refused. The caller drops the read, and with it the
/// bytes read so far and the engine's stream.
void refuse(PendingRequest& pending, BodyRefusal refusal) { pending.answer(body_refusal_response(refusal)); }

/// Takes the result of one read: `count` bytes, 0 at the end of the body, or `error`
/// (owned). True when the body needs more reading.
bool took(BodyRead& read, gssize count, GError* error) {
  if (count < 0) {
    read.pending->fail_with(error);
    g_error_free(error);
    return false;
  }
  read.body.took(static_cast<gsize>(count));
  if (const auto refusal = read.body.refusal()) {
    refuse(*read.pending, *refusal);
    return false;
  }
  if (count == 0) {
    read.request.body = read.body.take_body();
    hand_over(*read.route, std::move(read.request), std::move(read.pending));
    return false;
  }
  return true;
}

/// Makes room for the next read; none when the body is refused, which answers it.
std::span<char> next_room(BodyRead& read) {
  const auto room = read.body.room();
  if (const auto refusal = read.body.refusal()) refuse(*read.pending, *refusal);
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
  const auto pending = read->pending;
  try {
    GError* error = nullptr;
    const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    if (took(*read, count, error)) read_on(std::move(read));
  } catch (...) {
    log_current_failure("reading a protocol request failed");
    pending->fail();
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
                  std::shared_ptr<PendingRequest> pending) {
  const char* method = webkit_uri_scheme_request_get_http_method(engine_request);
  WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(engine_request);
  // The client's own page for an unreachable front end stands at the address that failed,
  // with that address's origin.
  const char* shown = web_view ? webkit_web_view_get_uri(web_view) : nullptr;
  bridge::HttpRequest request{.method = method ? method : "GET",
                              .url = webkit_uri_scheme_request_get_uri(engine_request),
                              .headers = request_headers(engine_request),
                              .body = {},
                              .web_view_url = shown ? shown : ""};
  // A body the handler does not read is never asked of the engine, which ends the process
  // when asked for some that pages can send (a Blob).
  if (!route->reads_body(request)) return hand_over(*route, std::move(request), std::move(pending));
  auto read = std::make_unique<BodyRead>(route, std::move(pending), std::move(request));
  // A size declared over the limit is refused before the engine is asked for the body.
  if (const auto refusal = read->body.refusal()) return refuse(*read->pending, *refusal);
  read->stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(engine_request));
  if (!read->stream) return hand_over(*route, std::move(read->request), std::move(read->pending));
  read_on(std::move(read));
}

void on_scheme_request(WebKitURISchemeRequest* engine_request, gpointer data) noexcept {
  std::shared_ptr<PendingRequest> pending;
  try {
    const auto& route = *static_cast<std::shared_ptr<Route>*>(data);
    pending = std::make_shared<PendingRequest>(engine_request, route->queue);
    read_request(engine_request, route, pending);
  } catch (...) {
    log_current_failure("a protocol request failed");
    if (pending) return pending->fail();
    fail_request(engine_request);
  }
}

}  // namespace

void register_protocols(WebKitWebContext* context, const std::map<std::string, ProtocolHandler, std::less<>>& protocols,
                        const std::map<std::string, BodyRule, std::less<>>& body_rules, WorkQueue& queue) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const auto& [scheme, handler] : protocols) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    const auto rule = body_rules.find(scheme);
    BodyRule reads_body = rule != body_rules.end() ? rule->second : [](const bridge::HttpRequest&) { return true; };
    auto* route = new std::shared_ptr<Route>(std::make_shared<Route>(Route{handler, std::move(reads_body), queue}));
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_scheme_request, route,
                                           [](gpointer data) { delete static_cast<std::shared_ptr<Route>*>(data); });
  }
}

}  // namespace quorix::shell::gtk
