#include "shell/gtk/scheme_requests.hpp"

#include <atomic>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "shell/gtk/gobject_ptr.hpp"

namespace quorix::shell::gtk {
namespace {


/// Bodies are read in chunks of this size straight into the request's body text.
constexpr gsize kBodyChunk = 64 * 1024;

/// A protocol's handler, shared by the context that routes requests to it and the body
/// reads still running when that context goes away.
struct Route {
  ProtocolHandler handler;
  UiQueue& queue;
};

/// One engine request waiting for the host's answer. The engine's objects are UI-thread
/// only, so the last reference is always dropped there, even when a worker thread drops
/// the responder.
class PendingRequest {
 public:
  PendingRequest(WebKitURISchemeRequest* request, UiQueue& queue)
      : m_request(GObjectPtr<WebKitURISchemeRequest>::share(request)), m_queue(queue) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    if (m_queue.on_ui_thread()) return;
    m_queue.post([request = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(std::move(m_request))] {});
  }

  WebKitURISchemeRequest* request() const noexcept { return m_request.get(); }
  UiQueue& queue() const noexcept { return m_queue; }
  /// True exactly once: for the first answer.
  bool claim() noexcept { return !m_answered.exchange(true); }

 private:
  GObjectPtr<WebKitURISchemeRequest> m_request;
  UiQueue& m_queue;
  std::atomic<bool> m_answered = false;
};

void finish(WebKitURISchemeRequest* request, bridge::HttpResponse response) {
  const auto size = static_cast<gint64>(response.body.size());
  // The response body moves into the engine's stream without a copy.
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body);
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

ProtocolResponder make_responder(std::shared_ptr<PendingRequest> pending) {
  return [pending = std::move(pending)](bridge::HttpResponse response) {
    if (!pending->claim()) return;
    if (pending->queue().on_ui_thread()) return finish(pending->request(), std::move(response));
    pending->queue().post([pending, response = std::move(response)]() mutable {
      finish(pending->request(), std::move(response));
    });
  };
}

void hand_over(const Route& route, bridge::HttpRequest request, std::shared_ptr<PendingRequest> pending) {
  route.handler(std::move(request), make_responder(std::move(pending)));
}

/// A request whose body is still being read from the engine's stream.
struct BodyRead {
  std::shared_ptr<Route> route;
  std::shared_ptr<PendingRequest> pending;
  bridge::HttpRequest request;
  GObjectPtr<GInputStream> stream;
  gsize filled = 0;
};

void read_next_chunk(std::unique_ptr<BodyRead> read);

void on_chunk_read(GObject* source, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  try {
    GError* error = nullptr;
    const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    if (count < 0) {
      if (read->pending->claim()) webkit_uri_scheme_request_finish_error(read->pending->request(), error);
      g_error_free(error);
      return;
    }
    read->filled += static_cast<gsize>(count);
    if (count == 0) {
      read->request.body.resize(read->filled);
      return hand_over(*read->route, std::move(read->request), std::move(read->pending));
    }
    read_next_chunk(std::move(read));
  } catch (const std::exception& failure) {
    std::cerr << "reading a request body failed: " << failure.what() << std::endl;
  } catch (...) {
    std::cerr << "reading a request body failed" << std::endl;
  }
}

void read_next_chunk(std::unique_ptr<BodyRead> read) {
  read->request.body.resize(read->filled + kBodyChunk);
  auto* stream = read->stream.get();
  char* target = read->request.body.data() + read->filled;
  g_input_stream_read_async(stream, target, kBodyChunk, G_PRIORITY_DEFAULT, nullptr, &on_chunk_read, read.release());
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

void on_scheme_request(WebKitURISchemeRequest* engine_request, gpointer data) noexcept {
  try {
    const auto& route = *static_cast<std::shared_ptr<Route>*>(data);
    auto pending = std::make_shared<PendingRequest>(engine_request, route->queue);
    const char* method = webkit_uri_scheme_request_get_http_method(engine_request);
    bridge::HttpRequest request{.method = method ? method : "GET",
                                .url = webkit_uri_scheme_request_get_uri(engine_request),
                                .headers = request_headers(engine_request),
                                .body = {}};
    auto body = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(engine_request));
    if (!body) return hand_over(*route, std::move(request), std::move(pending));
    read_next_chunk(std::make_unique<BodyRead>(
        BodyRead{.route = route, .pending = std::move(pending), .request = std::move(request), .stream = std::move(body)}));
  } catch (const std::exception& failure) {
    std::cerr << "a protocol request failed: " << failure.what() << std::endl;
  } catch (...) {
    std::cerr << "a protocol request failed" << std::endl;
  }
}

}  // namespace

void register_protocols(WebKitWebContext* context, const std::map<std::string, ProtocolHandler, std::less<>>& protocols,
                        UiQueue& queue) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const auto& [scheme, handler] : protocols) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    auto* route = new std::shared_ptr<Route>(std::make_shared<Route>(Route{handler, queue}));
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_scheme_request, route,
                                           [](gpointer data) { delete static_cast<std::shared_ptr<Route>*>(data); });
  }
}

}  // namespace quorix::shell::gtk
