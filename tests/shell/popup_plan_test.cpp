/*
 * Checks what is decided about a popup without opening any window: whether it may open and at
 * which address, which settings it takes from its opener, its size and position, and its title.
 * plan_popup() gets the address, the number of popups already open and the opener's settings, and
 * returns nothing when it refuses. Geometry and title come from functions of their own, which the
 * tests call directly.
 */
#include "shell/popup_plan.hpp"

#include <gtest/gtest.h>

namespace quorix::shell {
namespace {

TEST(PopupPlan, APopupOpensAtWebAddressesBlobsAndBlankAndNowhereElse) {
  struct Case {
    std::string_view url;
    // nullopt means the popup is refused.
    std::optional<std::string> opens_at;
  };
  // The scheme alone doesn't decide: about:blank opens but about:srcdoc doesn't, and an https
  // address whose host can't be parsed is refused. An empty address is not refused but becomes
  // about:blank.
  const Case cases[] = {
      {"https://erp.example.test/sign-in", "https://erp.example.test/sign-in"},
      {"http://127.0.0.1:4011/popup.html", "http://127.0.0.1:4011/popup.html"},
      {"blob:https://erp.example.test/0b6f4c1e-2d1a-4c55-9d63-3c1fa2b1d1a7",
       "blob:https://erp.example.test/0b6f4c1e-2d1a-4c55-9d63-3c1fa2b1d1a7"},
      {"about:blank", "about:blank"},
      {"", "about:blank"},
      {"about:srcdoc", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"data:text/html,<p>hi", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"ipc://localhost/plugin:window|close", std::nullopt},
      {"quorix://localhost/index.html", std::nullopt},
      {"https://[not a host", std::nullopt},
  };
  for (const auto& c : cases) {
    // With no popups open, the address is the only thing that can cause a refusal.
    const auto plan = plan_popup(c.url, 0, {});
    EXPECT_EQ(plan ? std::optional(plan->url) : std::nullopt, c.opens_at) << c.url;
  }
}

TEST(PopupPlan, AMainWindowKeepsAtMostTwentyPopupsOpen) {
  // The count leaves out the popup being asked for: one below the limit, it takes the last place,
  // and at the limit there is none left. A count past the limit is refused as well.
  EXPECT_TRUE(plan_popup("https://erp.example.test/", kMostPopupsOpen - 1, {}));
  EXPECT_FALSE(plan_popup("https://erp.example.test/", kMostPopupsOpen, {}));
  EXPECT_FALSE(plan_popup("https://erp.example.test/", kMostPopupsOpen + 1, {}));
}

TEST(PopupPlan, APopupKeepsTheOpenersSessionSettingsAndIsOtherwiseAnOrdinaryWindow) {
  // The zoom keys, file drops and background colour are set here to values that must not reach the
  // popup; the other named settings must.
  const WebViewSettings opener{.scripts_enabled = false,
                               .developer_tools_enabled = true,
                               .zoom_keys_enabled = false,
                               .host_takes_file_drops = false,
                               .private_browsing = true,
                               .form_autofill_enabled = false,
                               .user_agent = "Quorix/1",
                               .background_color = context::Color{1, 2, 3, 255},
                               .proxy_server = "socks5://127.0.0.1:1080"};
  const auto plan = plan_popup("https://erp.example.test/", 0, opener);
  ASSERT_TRUE(plan);
  const WebViewSettings expected{.scripts_enabled = false,
                                 .developer_tools_enabled = true,
                                 .zoom_keys_enabled = true,
                                 .host_takes_file_drops = true,
                                 .private_browsing = true,
                                 .form_autofill_enabled = false,
                                 .user_agent = "Quorix/1",
                                 .background_color = std::nullopt,
                                 .proxy_server = "socks5://127.0.0.1:1080"};
  // Compares the settings as a whole, so a field that isn't named above must come out at its
  // default.
  EXPECT_EQ(plan->settings, expected);
}

TEST(PopupPlan, ThePagesGeometryIsHonouredWithinBounds) {
  struct Case {
    const char* name;
    RequestedGeometry requested;
    PopupGeometry expected;
  };
  // Width and height fall back to their defaults separately, but a position needs both
  // coordinates: x = 10 without y is dropped while the width of 300 is kept. Sizes are pulled to
  // the nearest bound and not refused, so a height of -5 becomes kSmallestPopup and a width of
  // 100000 becomes kLargestPopup.
  const Case cases[] = {
      {"nothing asked", {}, {.width = kDefaultPopupWidth, .height = kDefaultPopupHeight}},
      {"a size", {.width = 500, .height = 400}, {.width = 500, .height = 400}},
      {"a width alone", {.width = 500}, {.width = 500, .height = kDefaultPopupHeight}},
      {"a position and size",
       {.x = 10, .y = 20, .width = 300, .height = 200},
       {.x = 10, .y = 20, .width = 300, .height = 200}},
      {"one coordinate alone", {.x = 10, .width = 300}, {.width = 300, .height = kDefaultPopupHeight}},
      {"too small", {.width = 1, .height = -5}, {.width = kSmallestPopup, .height = kSmallestPopup}},
      {"too large", {.width = 100000, .height = 9000}, {.width = kLargestPopup, .height = kLargestPopup}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(popup_geometry(c.requested), c.expected) << c.name;
  }
}

TEST(PopupPlan, TheTitleIsThePagesOrElseItsAddress) {
  struct Case {
    std::string_view page_title;
    std::string_view url;
    std::string expected;
  };
  // White space around the title is cut before it is tested for emptiness, so a title of blanks
  // falls back to the address. With no address either, the title is about:blank.
  const Case cases[] = {
      {"Sign in", "https://id.example.test/", "Sign in"},
      {"  Sign in \n", "https://id.example.test/", "Sign in"},
      {"", "https://id.example.test/", "https://id.example.test/"},
      {" \t ", "https://id.example.test/", "https://id.example.test/"},
      {"", "", "about:blank"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(popup_title(c.page_title, c.url), c.expected) << '"' << c.page_title << "\" at " << c.url;
  }
}

}  // namespace
}  // namespace quorix::shell
