#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::url {

/// The URL Standard's host parser followed by the host serializer: returns the host as
/// a URL serializes it ("example.com", "xn--caf-dma.com", "192.0.2.1", "[2001:db8::1]",
/// or an opaque host of a non-special URL), or nullopt when `input` is not a valid host.
/// `input` is scalar-value UTF-8, possibly percent-encoded. `is_opaque` is true for
/// non-special schemes, whose hosts are kept as written apart from percent-encoding.
///
/// Domains are lower-cased and non-ASCII labels are Punycode-encoded without the full
/// Unicode IDNA mapping table (see url.hpp). Labels longer than a DNS label can be (63
/// code points) are refused rather than converted, which bounds the work on any input.
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

/// Whether `c` may not appear in any host, and in a domain, per the URL Standard.
bool is_forbidden_host_code_point(char32_t c) noexcept;
bool is_forbidden_domain_code_point(char32_t c) noexcept;

}  // namespace quorix::url
