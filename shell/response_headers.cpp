/*
 * Lets a header field through only when its name and value are both well formed and its name is
 * not on a short refusal list; nothing is kept between calls.
 */
#include "shell/response_headers.hpp"

#include <algorithm>
#include <array>

#include "bridge/http.hpp"

namespace quorix::shell {
namespace {

// A name listed here is refused whatever its value.
constexpr std::array<std::string_view, 2> kFramingFields = {"Content-Length", "Transfer-Encoding"};

bool states_framing(std::string_view name) noexcept {
  return std::any_of(kFramingFields.begin(), kFramingFields.end(),
                     [name](std::string_view field) { return bridge::header_name_equals(name, field); });
}

}  // namespace

bool is_sendable_response_header(std::string_view name, std::string_view value) noexcept {
  return bridge::is_valid_header_name(name) && bridge::is_readable_header_value(value) && !states_framing(name);
}

}  // namespace quorix::shell
