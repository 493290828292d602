#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/http.hpp"
#include "bridge/invoke_request.hpp"

namespace quorix::bridge {

/// The responses of the invoke endpoint. Every one carries
/// "Access-Control-Allow-Origin: *" and exposes the reply-status header, so a page of
/// any origin can read the reply and its status. Any thread.

/// The answer to a CORS preflight: 200, empty body, "Access-Control-Allow-Headers: *".
HttpResponse preflight_response();

/// A refusal of the request itself: `status` with `text` as a "text/plain" body.
HttpResponse text_response(std::uint16_t status, std::string text);

/// The text of a request whose handling failed inside the host.
inline constexpr std::string_view kInternalErrorText = "internal error";

/// The answer to a request whose handling failed inside the host (a fault in a handler,
/// memory exhausted): 500 with kInternalErrorText as a "text/plain" body.
HttpResponse internal_error_response();

/// A call's reply: 200 with the reply-status header "ok" and the JSON text
/// ("application/json") or bytes ("application/octet-stream") as the body, or "error"
/// with the failure value as JSON text. The body is moved in, never rewritten.
HttpResponse reply_response(Reply reply);

}  // namespace quorix::bridge
