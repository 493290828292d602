#pragma once

#include "access/url_pattern_init.hpp"
#include "base/expected.hpp"

#include <string_view>

namespace quorix::access {

/// The URL Pattern Standard's "parse a constructor string": splits a pattern written as
/// one URL-like string ("https://*.example.com/app/*") into its components, as pattern
/// text. Fails only when the protocol part is not a valid pattern.
Expected<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace quorix::access
