#pragma once

#include <string_view>

#include "bridge/http.hpp"

namespace quorix::bridge {

/// Whether the invoke endpoint reads the body of a request with this head (its method,
/// URL and headers; `head.body` is not looked at): only a POST whose invoke-key header
/// holds the run's key, `invoke_key`. The endpoint answers every other request, or drops
/// it, by its head alone: a preflight, a refused method, a missing or unreadable key
/// header, a malformed header after it, or a call whose key is wrong. So a page that does
/// not know the key cannot make the host read anything it sends, and the bridge's own
/// script, which knows it, sends only text and bytes. Any thread.
bool invoke_endpoint_reads_body(const HttpRequest& head, std::string_view invoke_key) noexcept;

}  // namespace quorix::bridge
