#include "context/app_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorix::context {
namespace {

class AppContextTest : public ::testing::Test {
 protected:
  AppContext context = build_app_context({});
};

TEST_F(AppContextTest, CarriesTheIdentityAndPackageRecords) {
  EXPECT_EQ(context.config.identity.product_name, "Quorix");
  EXPECT_EQ(context.config.identity.version, "0.1.0");
  EXPECT_EQ(context.config.identity.identifier, "com.quorix.desktop");

  const auto& package = context.package;
  EXPECT_EQ(package.name, "Quorix");
  EXPECT_EQ(package.package_name, "quorix-desktop");
  EXPECT_EQ(package.authors, "");
  EXPECT_EQ(package.description, "Quorix ERP - Aplicación de escritorio");
  EXPECT_EQ(package.description.size(), 38u) << "37 characters, one of them two bytes in UTF-8";
  EXPECT_EQ(package.version.major, 0u);
  EXPECT_EQ(package.version.minor, 1u);
  EXPECT_EQ(package.version.patch, 0u);
  EXPECT_TRUE(package.version.pre_release.empty());
  EXPECT_TRUE(package.version.build_metadata.empty());
}

TEST_F(AppContextTest, ParsesBothFrontEndUrls) {
  const auto& sources = context.config.build;
  ASSERT_TRUE(sources.dev_url);
  EXPECT_EQ(sources.dev_url->scheme(), "http");
  EXPECT_EQ(sources.dev_url->port(), 4001);
  EXPECT_EQ(sources.dev_url->pathname(), "/");
  ASSERT_TRUE(sources.frontend_dist);
  const auto* location = std::get_if<url::Url>(&*sources.frontend_dist);
  ASSERT_NE(location, nullptr) << "the front end is a hosted URL";
  EXPECT_EQ(location->pathname(), "/");
}

TEST_F(AppContextTest, HasOnlyTheMainWindow) {
  ASSERT_EQ(context.config.windows.size(), 1u);
  const auto& main = context.config.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "Quorix");
  EXPECT_EQ(main.width, 1100);
  EXPECT_EQ(main.height, 720);
  EXPECT_EQ(main.min_width, 900);
  EXPECT_EQ(main.min_height, 600);
  EXPECT_TRUE(main.maximized);
}

TEST(WindowDefinition, MainWindowDiffersFromTheDefaultsOnlyInItsOwnSettings) {
  auto main = main_window();
  EXPECT_NE(main, WindowDefinition{});
  main.width = 800;
  main.height = 600;
  main.min_width.reset();
  main.min_height.reset();
  main.title = kDefaultWindowTitle;
  main.maximized = false;
  EXPECT_EQ(main, WindowDefinition{}) << "every other field keeps the shell's default";
}

TEST(WindowDefinition, DefaultsAreTheShellsOwn) {
  const WindowDefinition defaults;
  EXPECT_EQ(defaults.label, "main");
  EXPECT_EQ(defaults.url, "index.html");
  EXPECT_EQ(defaults.title.size(), 9u) << "the shell's default title has nine characters";
  EXPECT_TRUE(defaults.create && defaults.drag_drop_enabled && defaults.resizable && defaults.visible &&
              defaults.focus && defaults.decorations && defaults.shadow && defaults.general_autofill_enabled &&
              defaults.allow_link_preview && defaults.closable);
  EXPECT_FALSE(defaults.zoom_hotkeys_enabled || defaults.incognito || defaults.use_https_scheme ||
               defaults.javascript_disabled || defaults.maximized || defaults.fullscreen || defaults.center);
  EXPECT_EQ(defaults.devtools, std::nullopt);
  EXPECT_EQ(defaults.data_directory, std::nullopt);
  EXPECT_EQ(defaults.title_bar_style, TitleBarStyle::visible);
  EXPECT_EQ(defaults.scroll_bar_style, ScrollBarStyle::standard);
}

TEST_F(AppContextTest, KeepsTheSecuritySectionConservative) {
  const auto& security = context.config.security;
  EXPECT_FALSE(security.content_security_policy);
  EXPECT_FALSE(security.dev_content_security_policy);
  EXPECT_FALSE(security.freeze_prototype);
  EXPECT_TRUE(security.capabilities.empty());
  EXPECT_TRUE(security.response_headers.empty());
  EXPECT_FALSE(security.global_api);
  EXPECT_FALSE(security.file_serving_protocol);
  EXPECT_EQ(context.pattern, nlohmann::json({{"pattern", "brownfield"}}));
}

TEST_F(AppContextTest, GrantsNothingAndEmbedsNothing) {
  ASSERT_TRUE(context.authority);
  const auto& grants = context.authority->tables();
  EXPECT_TRUE(grants.allowed_commands.empty());
  EXPECT_TRUE(grants.denied_commands.empty());
  EXPECT_TRUE(grants.command_scopes.empty());
  EXPECT_TRUE(grants.global_scopes.empty());
  EXPECT_FALSE(grants.application_commands_need_grant);
  EXPECT_TRUE(context.assets.empty());
  EXPECT_TRUE(context.script_hashes.empty());
  EXPECT_TRUE(context.style_hashes.empty());
}

TEST_F(AppContextTest, ListsThePackagingIconsInOrder) {
  const std::vector<std::string> expected{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                          "icons/icon.png",  "icons/icon.icns",   "icons/icon.ico"};
  EXPECT_EQ(context.config.packaging_icons, expected);
}

TEST_F(AppContextTest, DefaultIconIsSixteenSquareRgba) {
  const auto& icon = context.default_icon;
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  ASSERT_EQ(icon.rgba.size(), 1024u);
  for (std::size_t pixel = 0; pixel < icon.rgba.size(); pixel += 4) {
    if (icon.rgba[pixel + 3] == 0) {
      EXPECT_EQ(icon.rgba[pixel] | icon.rgba[pixel + 1] | icon.rgba[pixel + 2], 0)
          << "fully transparent pixel " << pixel / 4 << " is stored as zero bytes";
    }
  }
  EXPECT_TRUE(std::any_of(icon.rgba.begin(), icon.rgba.end(), [](auto byte) { return byte != 0; }));
}

}  // namespace
}  // namespace quorix::context
