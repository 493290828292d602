#pragma once
// Regular-expression text that the URL Pattern Standard's algorithms share.

#include "access/url_pattern_parts.hpp"

#include <string>
#include <string_view>

namespace quorix::access {

/// The regexp of "*" groups.
inline constexpr std::string_view kFullWildcardRegexp = ".*";

/// The regexp of ":name" groups: anything up to the options' delimiter, lazily.
std::string segment_wildcard_regexp(const PatternOptions& options);

/// Backslash-escapes the characters that are regular-expression syntax.
std::string escape_regexp_string(std::string_view input);

}  // namespace quorix::access
