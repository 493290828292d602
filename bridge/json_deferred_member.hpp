#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/lib/expected.hpp"

namespace quorix::bridge {

/// A JSON text read into a value except for one member of its top-level object, whose
/// value is left null there and kept as text, to be parsed only if it is needed: a
/// message's bulk is usually that one member, and many messages are refused before
/// anything reads it.
struct JsonWithDeferredMember {
  nlohmann::json value;
  /// The text of the deferred member's value, well-formed JSON, viewing into the text
  /// read; the last one when the member is repeated (the one `nlohmann::json::parse`
  /// keeps). Absent when the top-level value is no object or has no such member.
  std::optional<std::string_view> member_text;
};

/// Reads `text` as `nlohmann::json::parse` does, failing with its exception's text, but
/// leaves out the value of the top-level member named `member`. `member` must need no
/// escaping in JSON. Any thread.
Expected<JsonWithDeferredMember> parse_deferring_member(std::string_view text, std::string_view member);

}  // namespace quorix::bridge
