#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/http.hpp"

namespace quorix::shell {

/// Custom protocols on engines that cannot register URL schemes (WebView2). The page
/// addresses protocol <name> as http://<name>.localhost/ (https:// when the window uses
/// the https scheme); the engine hands every request for such a host to the host program
/// instead of the network. These functions are what such a backend is given and must
/// return; they hold no engine type, so they are tested on every platform.

/// The engine's request filter for protocol `name`: "http://<name>.localhost/*".
std::string localhost_protocol_filter(std::string_view name, bool use_https_scheme);

/// The protocol name that `url` addresses through its host <name>.localhost under the
/// expected scheme, or nullopt when it addresses none (another scheme or host, not a URL).
std::optional<std::string> localhost_protocol_name(std::string_view url, bool use_https_scheme);

/// A response's sendable headers (is_sendable_response_header) as the one text an engine
/// takes: "Name: value" lines joined by CR LF. A field that could smuggle a line into
/// another is not sendable, so it is dropped.
std::string header_block(const bridge::HeaderMap& headers);

/// The reason phrase of an HTTP status code ("OK", "Method Not Allowed", ...); empty for
/// one without a standard phrase.
std::string_view reason_phrase(std::uint16_t status) noexcept;

}  // namespace quorix::shell
