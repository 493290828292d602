#pragma once

#include <string>
#include <string_view>

namespace quorix::standin {

/// Bodies cross the relay's JSON lines in base64 (RFC 4648, with padding).
std::string base64_encode(std::string_view bytes);
/// The bytes of `text`; characters outside the alphabet are skipped.
std::string base64_decode(std::string_view text);

}  // namespace quorix::standin
