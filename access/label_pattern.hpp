#pragma once

#include <string_view>

namespace quorix::access {

/// Matches a window or web-view label against a wildcard pattern, whole label and
/// letter case: "?" is one character, "*" any run of characters (none included), "[abc]"
/// one of the listed characters and "[!abc]" one that is not listed; every other
/// character matches itself. A character is a code point in UTF-8, so "?" matches "é"
/// (two bytes) and "[éa]" lists two characters. Runs in O(pattern x label) time at
/// worst, never exponential. An unclosed "[" matches itself.
bool label_matches(std::string_view pattern, std::string_view label);

}  // namespace quorix::access
