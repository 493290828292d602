/*
 * Checks the switch text handed to the web view's browser. Each test takes a window through
 * web_view_settings and then browser_arguments, and compares the whole string, so the order and
 * spacing of the switches count too.
 */
#include "shell/browser_arguments.hpp"

#include <gtest/gtest.h>

namespace quorix::shell {
namespace {

constexpr std::string_view kDefault =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";

TEST(BrowserArguments, TheMainWindowGetsTheDefaultText) {
  // Pins the literal itself, so an accidental edit to the expected text shows up here.
  EXPECT_EQ(kDefault.size(), 105u);
  const auto settings = web_view_settings(context::main_window());
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(browser_arguments(*settings), kDefault);
}

TEST(BrowserArguments, AProxyIsAppended) {
  struct Case {
    std::string proxy_url;
    std::string expected;
  };
  // Only the scheme, the host and a port that was given reach the switch: "/ignored/path" is
  // dropped, and a URL without a port gets none added.
  const Case cases[] = {
      {"http://proxy.example:3128", std::string(kDefault) + " --proxy-server=http://proxy.example:3128"},
      {"http://proxy.example", std::string(kDefault) + " --proxy-server=http://proxy.example"},
      {"socks5://10.0.0.1:1080", std::string(kDefault) + " --proxy-server=socks5://10.0.0.1:1080"},
      {"http://proxy.example:3128/ignored/path", std::string(kDefault) + " --proxy-server=http://proxy.example:3128"},
  };
  for (const auto& c : cases) {
    auto window = context::main_window();
    window.proxy_url = c.proxy_url;
    const auto settings = web_view_settings(window);
    ASSERT_TRUE(settings) << c.proxy_url << ": " << settings.error();
    EXPECT_EQ(browser_arguments(*settings), c.expected) << c.proxy_url;
  }
}

}  // namespace
}  // namespace quorix::shell
