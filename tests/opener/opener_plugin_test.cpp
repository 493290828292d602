/*
 * Checks that the plugin hands out a page script only while link-click interception is on, and
 * that this script stays in the main frame and opens links through the page's bridge.
 */
#include "opener/opener_plugin.hpp"

#include <gtest/gtest.h>

namespace quorix::opener {
namespace {

TEST(OpenerPlugin, InjectsItsLinkClickScriptOnlyWhenInterceptionIsOn) {
  const OpenerPlugin intercepting({.intercept_link_clicks = true});
  const auto script = intercepting.page_script();
  // Asserted, because the checks below dereference the script.
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->main_frame_only);
  EXPECT_NE(script->source.find("window.addEventListener('click'"), std::string::npos);
  EXPECT_NE(script->source.find("window.__QUORIX_BRIDGE__.invoke('plugin:opener|open_url', { url: url.href })"),
            std::string::npos);
  EXPECT_EQ(script->source.find("__RAW_"), std::string::npos);
  EXPECT_FALSE(OpenerPlugin({.intercept_link_clicks = false}).page_script());
}

}  // namespace
}  // namespace quorix::opener
