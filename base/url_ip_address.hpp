#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::url {

/// Whether a domain's last label is a number, so the host must be read as IPv4.
bool ends_in_a_number(std::string_view ascii_domain);

/// The IPv4 parser of the URL Standard (one to four parts, each decimal, octal with a
/// leading "0" or hexadecimal with "0x"), serialized as dotted decimal; nullopt on
/// failure.
std::optional<std::string> parse_ipv4(std::string_view ascii_domain);

/// The IPv6 parser of the URL Standard for the text between the brackets, serialized
/// with the longest run of zero pieces compressed and without the brackets; nullopt on
/// failure.
std::optional<std::string> parse_ipv6(std::string_view input);

}  // namespace quorix::url
