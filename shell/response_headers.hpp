#pragma once

#include <string_view>

namespace quorix::shell {

/// Whether a response header field goes to the engine. Every backend hands the engine
/// only such fields, so every engine sees the same headers:
/// - a valid name (token characters), so no field can end or split another;
/// - a value of visible ASCII, spaces and tabs only: no line break, NUL or other control
///   byte that an engine would cut the value at or reject the whole response for, and no
///   byte that is not text, which one engine reads as Latin-1 and another as UTF-8;
/// - none of the fields that state the body's framing (Content-Length,
///   Transfer-Encoding): the engine frames the body it is handed itself, and a second,
///   different length would cut the body short or leave the page waiting for more.
/// Every field the host makes (content types, CORS fields, the reply-status field)
/// passes. Any thread; never throws.
bool is_sendable_response_header(std::string_view name, std::string_view value) noexcept;

}  // namespace quorix::shell
