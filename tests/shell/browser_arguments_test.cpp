#include "shell/browser_arguments.hpp"

#include <gtest/gtest.h>

namespace quorix::shell {
namespace {

constexpr std::string_view kDefault =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";

std::string arguments_for(std::optional<std::string> additional, std::optional<std::string> proxy) {
  auto window = context::main_window();
  window.additional_browser_args = std::move(additional);
  window.proxy_url = std::move(proxy);
  const auto arguments = browser_arguments(window);
  return arguments ? *arguments : "failed: " + arguments.error();
}

TEST(BrowserArguments, TheMainWindowGetsTheDefaultText) {
  EXPECT_EQ(kDefault.size(), 105u);
  const auto arguments = browser_arguments(context::main_window());
  ASSERT_TRUE(arguments);
  EXPECT_EQ(*arguments, kDefault);
}

TEST(BrowserArguments, AdditionalArgumentsReplaceEverythingAndAProxyIsAppended) {
  struct Case {
    std::optional<std::string> additional;
    std::optional<std::string> proxy;
    std::string expected;
  };
  const Case cases[] = {
      {"--lang=es", std::nullopt, "--lang=es"},
      {"", "http://proxy.example:3128", ""},
      {std::nullopt, "http://proxy.example:3128", std::string(kDefault) + " --proxy-server=http://proxy.example:3128"},
      {std::nullopt, "http://proxy.example", std::string(kDefault) + " --proxy-server=http://proxy.example"},
      {std::nullopt, "socks5://10.0.0.1:1080", std::string(kDefault) + " --proxy-server=socks5://10.0.0.1:1080"},
      {std::nullopt, "https://proxy.example", "failed: unsupported proxy URL \"https://proxy.example\" "
                                              "(expected http:// or socks5:// with a host)"},
      {std::nullopt, "not a url", "failed: unsupported proxy URL \"not a url\" "
                                  "(expected http:// or socks5:// with a host)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arguments_for(c.additional, c.proxy), c.expected) << c.proxy.value_or("(no proxy)");
  }
}

}  // namespace
}  // namespace quorix::shell
