#include "shell/browser_arguments.hpp"

namespace quorix::shell {
namespace {

constexpr std::string_view kDisabledFeatures = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
/// Media may always play without a user gesture: no window setting turns autoplay off.
constexpr std::string_view kAutoplay = " --autoplay-policy=no-user-gesture-required";
constexpr std::string_view kProxyServer = " --proxy-server=";

}  // namespace

std::string browser_arguments(const WebViewSettings& settings) {
  std::string arguments(kDisabledFeatures);
  arguments += kAutoplay;
  if (settings.proxy_server) {
    arguments += kProxyServer;
    arguments += *settings.proxy_server;
  }
  return arguments;
}

}  // namespace quorix::shell
