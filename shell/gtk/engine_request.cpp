#include "shell/gtk/engine_request.hpp"

#include <memory>
#include <string>
#include <utility>

#include "base/diagnostic_log.hpp"
#include "shell/response_headers.hpp"

namespace quorix::shell::gtk {
namespace {

/// The messages of the failed loads that end a request the host gave no response, and
/// one the host failed on and could not even answer with its internal error.
constexpr const char* kUnanswered = "the host gave no response";
constexpr const char* kInternalErrorLoad = "internal error";

/// Builds the engine's response from `response` and finishes `request` with it. Throws
/// (memory exhausted) before the request is finished, never after.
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
    if (!is_sendable_response_header(name, value)) continue;
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (bridge::header_name_equals(name, "Content-Type")) {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void fail_load(WebKitURISchemeRequest* request, const char* message) noexcept {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

bool WebKitRequest::respond(bridge::HttpResponse response) noexcept {
  try {
    send_response(m_request.get(), std::move(response));
    return true;
  } catch (...) {
    log_current_failure("answering a protocol request failed");
    return false;
  }
}

bool WebKitRequest::finish_unanswered() noexcept {
  fail_load(m_request.get(), kUnanswered);
  return true;
}

void WebKitRequest::give_up() noexcept { fail_load(m_request.get(), kInternalErrorLoad); }

}  // namespace quorix::shell::gtk
