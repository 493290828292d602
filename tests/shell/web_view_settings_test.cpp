#include "shell/web_view_settings.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace quorix::shell {
namespace {

using context::WindowDefinition;

/// What the main window's web view is made with: the settings both backends have always
/// applied to it.
WebViewSettings main_window_settings() {
  return {.scripts_enabled = true,
          .developer_tools_enabled = false,
          .zoom_keys_enabled = false,
          .host_takes_file_drops = true,
          .private_browsing = false,
          .form_autofill_enabled = true};
}

TEST(WebViewSettings, TheMainWindowKeepsItsSettings) {
  const auto settings = web_view_settings(context::main_window());
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(*settings, main_window_settings());
}

TEST(WebViewSettings, EachHonouredSettingReachesTheBackend) {
  struct Case {
    const char* name;
    std::function<void(WindowDefinition&)> define;
    std::function<void(WebViewSettings&)> expect;
  };
  const Case cases[] = {
      {"scripts off", [](auto& w) { w.javascript_disabled = true; }, [](auto& s) { s.scripts_enabled = false; }},
      {"developer tools on", [](auto& w) { w.devtools = true; }, [](auto& s) { s.developer_tools_enabled = true; }},
      {"developer tools off", [](auto& w) { w.devtools = false; }, [](auto&) {}},
      {"zoom keys on", [](auto& w) { w.zoom_hotkeys_enabled = true; }, [](auto& s) { s.zoom_keys_enabled = true; }},
      {"drops to the web view", [](auto& w) { w.drag_drop_enabled = false; },
       [](auto& s) { s.host_takes_file_drops = false; }},
      {"private", [](auto& w) { w.incognito = true; }, [](auto& s) { s.private_browsing = true; }},
      {"autofill off", [](auto& w) { w.general_autofill_enabled = false; },
       [](auto& s) { s.form_autofill_enabled = false; }},
      {"user agent", [](auto& w) { w.user_agent = "Quorix/1"; }, [](auto& s) { s.user_agent = "Quorix/1"; }},
      {"opaque background",
       [](auto& w) {
         w.background_color = context::Color{10, 20, 30, 255};
       },
       [](auto& s) {
         s.background_color = context::Color{10, 20, 30, 255};
       }},
      {"transparent background",
       [](auto& w) {
         w.background_color = context::Color{0, 0, 0, 0};
       },
       [](auto& s) {
         s.background_color = context::Color{0, 0, 0, 0};
       }},
      {"http proxy", [](auto& w) { w.proxy_url = "http://proxy.example:3128/"; },
       [](auto& s) { s.proxy_server = "http://proxy.example:3128"; }},
      {"socks proxy without a port", [](auto& w) { w.proxy_url = "socks5://10.0.0.1"; },
       [](auto& s) { s.proxy_server = "socks5://10.0.0.1"; }},
      // Rows for other operating systems change nothing here.
      {"link preview off", [](auto& w) { w.allow_link_preview = false; }, [](auto&) {}},
      {"data store identifier", [](auto& w) { w.data_store_identifier = std::array<std::uint8_t, 16>{1}; },
       [](auto&) {}},
  };
  for (const auto& c : cases) {
    auto window = context::main_window();
    c.define(window);
    auto expected = main_window_settings();
    c.expect(expected);
    const auto settings = web_view_settings(window);
    ASSERT_TRUE(settings) << c.name << ": " << settings.error();
    EXPECT_EQ(*settings, expected) << c.name;
  }
}

TEST(WebViewSettings, ASettingAnEngineCannotHonourIsRefusedByName) {
  struct Case {
    std::function<void(WindowDefinition&)> define;
    std::string setting;
  };
  const Case cases[] = {
      {[](auto& w) { w.additional_browser_args = "--lang=es"; }, "browser arguments"},
      {[](auto& w) { w.additional_browser_args = ""; }, "browser arguments"},
      {[](auto& w) { w.browser_extensions_enabled = true; }, "browser extensions"},
      {[](auto& w) { w.background_throttling = context::BackgroundThrottling::disabled; }, "background throttling"},
      {[](auto& w) { w.background_throttling = context::BackgroundThrottling::throttle; }, "background throttling"},
      {[](auto& w) { w.scroll_bar_style = context::ScrollBarStyle::fluent_overlay; }, "scroll bar style"},
      {[](auto& w) {
         w.background_color = context::Color{255, 255, 255, 128};
       },
       "background color"},
      {[](auto& w) {
         w.background_color = context::Color{0, 0, 0, 1};
       },
       "background color"},
      {[](auto& w) { w.proxy_url = "https://proxy.example"; }, "proxy"},
      {[](auto& w) { w.proxy_url = "not a url"; }, "proxy"},
      {[](auto& w) { w.proxy_url = "http://user:secret@proxy.example:3128"; }, "proxy"},
      {[](auto& w) { w.proxy_url = "socks5://user@proxy.example"; }, "proxy"},
  };
  const std::string prefix = "cannot apply the web view's ";
  for (const auto& c : cases) {
    auto window = context::main_window();
    c.define(window);
    const auto settings = web_view_settings(window);
    ASSERT_FALSE(settings) << c.setting << " is refused";
    EXPECT_TRUE(settings.error().starts_with(prefix + c.setting + " setting: ")) << settings.error();
  }
}

TEST(WebViewSettings, AnUnusableProxyNamesWhatIsExpected) {
  auto window = context::main_window();
  window.proxy_url = "ftp://proxy.example";
  const auto settings = web_view_settings(window);
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error(),
            "cannot apply the web view's proxy setting: unsupported proxy URL \"ftp://proxy.example\" "
            "(expected http:// or socks5:// with a host)");
}

}  // namespace
}  // namespace quorix::shell
