#pragma once
// The URL Pattern Standard's encoding callbacks: each canonicalizes a piece of one URL
// component by running the URL parser on it, and fails where the URL parser would.
// All take and return scalar-value UTF-8. Thread-safe (no shared mutable state).

#include "base/expected.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorix::access {

Expected<std::string> canonicalize_protocol(std::string_view value);
Expected<std::string> canonicalize_username(std::string_view value);
Expected<std::string> canonicalize_password(std::string_view value);
Expected<std::string> canonicalize_hostname(std::string_view value);
Expected<std::string> canonicalize_ipv6_hostname(std::string_view value);
/// With `protocol`, a port equal to that scheme's default port becomes "".
Expected<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol);
/// canonicalize_port without a protocol, in the shape of an encoding callback.
Expected<std::string> canonicalize_port_of_pattern(std::string_view value);
Expected<std::string> canonicalize_pathname(std::string_view value);
Expected<std::string> canonicalize_opaque_pathname(std::string_view value);
Expected<std::string> canonicalize_search(std::string_view value);
Expected<std::string> canonicalize_hash(std::string_view value);

}  // namespace quorix::access
