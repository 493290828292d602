#include "shell/browser_arguments.hpp"

#include "base/url.hpp"

namespace quorix::shell {
namespace {

constexpr std::string_view kDisabledFeatures = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
/// Media may always play without a user gesture: no window setting turns autoplay off.
constexpr std::string_view kAutoplay = " --autoplay-policy=no-user-gesture-required";

Expected<std::string> proxy_argument(const std::string& proxy_url) {
  const auto proxy = url::Url::parse(proxy_url);
  if (!proxy || !proxy->has_host() || (proxy->scheme() != "http" && proxy->scheme() != "socks5")) {
    return fail("unsupported proxy URL \"" + proxy_url + "\" (expected http:// or socks5:// with a host)");
  }
  std::string argument = " --proxy-server=";
  argument += proxy->scheme();
  argument += "://";
  argument += proxy->host();
  if (const auto port = proxy->port()) {
    argument += ':';
    argument += std::to_string(*port);
  }
  return argument;
}

}  // namespace

Expected<std::string> browser_arguments(const context::WindowDefinition& window) {
  if (window.additional_browser_args) return *window.additional_browser_args;
  std::string arguments(kDisabledFeatures);
  arguments += kAutoplay;
  if (window.proxy_url) {
    auto proxy = proxy_argument(*window.proxy_url);
    if (!proxy) return fail(proxy.error());
    arguments += *proxy;
  }
  return arguments;
}

}  // namespace quorix::shell
