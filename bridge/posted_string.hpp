#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::bridge {

/// The string a page posted, read from the JSON encoding of the posted value that WebView2
/// hands out (`json`, in UTF-8): whole, with any U+0000 in it, where the runtime's string
/// form ends at the first one. An escaped UTF-16 surrogate without its pair reads as
/// U+FFFD, as it does in the string form converted to UTF-8 and in the message WebKitGTK
/// hands over, so that both backends read the same text. nullopt when the posted value
/// is not a string. Any thread.
std::optional<std::string> posted_string_from_json(std::string json);

}  // namespace quorix::bridge
