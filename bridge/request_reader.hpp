#pragma once

#include "bridge/http.hpp"
#include "bridge/invoke_request.hpp"
#include "src/lib/expected.hpp"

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

}  // namespace quorix::bridge
