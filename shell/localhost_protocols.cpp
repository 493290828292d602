/*
 * Maps protocol names to hosts under .localhost and back, and prepares the header text and reason
 * phrase of a response. The filter and the name lookup share the suffix and the choice of scheme,
 * so both need the same `use_https_scheme`, or a filtered address yields no name.
 */
#include "shell/localhost_protocols.hpp"

#include "base/url.hpp"
#include "shell/response_headers.hpp"

namespace quorix::shell {
namespace {

constexpr std::string_view kLocalhostSuffix = ".localhost";

std::string_view protocol_scheme(bool use_https_scheme) { return use_https_scheme ? "https" : "http"; }

}  // namespace

std::string localhost_protocol_filter(std::string_view name, bool use_https_scheme) {
  return std::string(protocol_scheme(use_https_scheme)) + "://" + std::string(name) + std::string(kLocalhostSuffix) +
         "/*";
}

std::optional<std::string> localhost_protocol_name(std::string_view url, bool use_https_scheme) {
  const auto parsed = url::Url::parse(url);
  if (!parsed || parsed->scheme() != protocol_scheme(use_https_scheme)) return std::nullopt;
  const std::string_view host = parsed->host();
  // The size test turns away a bare ".localhost", which would give an empty name.
  if (host.size() <= kLocalhostSuffix.size() || !host.ends_with(kLocalhostSuffix)) return std::nullopt;
  // For "app.localhost", 13 - 10 characters leave "app".
  return std::string(host.substr(0, host.size() - kLocalhostSuffix.size()));
}

std::string header_block(const bridge::HeaderMap& headers) {
  std::string block;
  for (const auto& [name, value] : headers.entries()) {
    if (!is_sendable_response_header(name, value)) continue;
    // Tests the text and not the position, so a dropped first header leaves no line break at the
    // front; none follows the last header either.
    if (!block.empty()) block += "\r\n";
    block.append(name).append(": ").append(value);
  }
  return block;
}

std::string_view reason_phrase(std::uint16_t status) noexcept {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Content Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "";
  }
}

}  // namespace quorix::shell
