#pragma once
// The pattern-string half of the URL Pattern Standard: parsing a pattern string into a
// part list, and turning a part list back into a pattern string or a regular expression.

#include "base/expected.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::access {

enum class PartType : unsigned char { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier : unsigned char { none, optional, zero_or_more, one_or_more };

/// One piece of a parsed pattern: fixed text, or a matching group with its prefix,
/// suffix and modifier. Prefix, suffix and fixed text are already canonicalized.
struct Part {
  PartType type = PartType::fixed_text;
  std::string value;  ///< fixed text, or the regexp of a `regexp` part
  PartModifier modifier = PartModifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

/// The standard's "options": the separator a ":name" group stops at, the code point that
/// becomes an automatic group prefix, and case-insensitive matching.
struct PatternOptions {
  std::string_view delimiter;  ///< "" or one ASCII code point
  std::string_view prefix;     ///< "" or one ASCII code point
  bool ignore_case = false;
};

inline constexpr PatternOptions kDefaultOptions{"", "", false};
inline constexpr PatternOptions kHostnameOptions{".", "", false};
inline constexpr PatternOptions kPathnameOptions{"/", "/", false};

/// Canonicalizes one piece of fixed text of a component; fails on text the component can
/// never contain.
using EncodingCallback = std::function<Expected<std::string>(std::string_view)>;

/// The standard's "parse a pattern string" (strict tokenizing). Fails on syntax errors,
/// duplicate group names and text that `encode` refuses.
Expected<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                 EncodingCallback encode);

struct RegexpAndNames {
  std::string regexp;               ///< ECMAScript source, anchored with ^ and $
  std::vector<std::string> names;   ///< the group name of each capture, in order
};

/// The standard's "generate a regular expression and name list".
RegexpAndNames generate_regexp_and_names(const std::vector<Part>& parts, const PatternOptions& options);

/// The standard's "generate a pattern string": the normalized pattern text.
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

/// Backslash-escapes the characters that are pattern syntax.
std::string escape_pattern_string(std::string_view input);

}  // namespace quorix::access
