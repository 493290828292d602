/*
 * Exercises the Win32 window against the live system: DPI scaling, title, icons and style bits,
 * restored and minimum sizes, close requests and the title bar's theme. The fixture creates
 * windows from a definition and counts their close requests, and the tests then query or message
 * the HWND directly. Theme tests set up a PrivateRegistry before they create a window, because the
 * expected theme depends on the value written there.
 */
#include "shell/win32/window.hpp"

#include <gtest/gtest.h>

#include "context/window_definition.hpp"
#include "shell/win32/dpi.hpp"
#include "tests/shell/win32/private_registry.hpp"

namespace quorix::shell::win32 {
namespace {

using context::Theme;

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

SIZE client_size(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

class WindowTest : public ::testing::Test {
 protected:
  // Runs once ahead of the suite's first test, so the windows of these tests are created after the
  // awareness call.
  static void SetUpTestSuite() { enable_per_monitor_dpi_awareness(); }

  // Turns a creation error into a recorded test failure and a null pointer, so callers assert on
  // the result before using it. The callback captures the fixture, which therefore has to outlive
  // the window; the tests ensure this by keeping windows in local variables.
  std::unique_ptr<Window> create(context::WindowDefinition definition) {
    auto window =
        Window::create(definition, context::default_window_icon(), {.close_requested = [this] { ++m_close_requests; }});
    if (!window) ADD_FAILURE() << window.error();
    return window ? std::move(*window) : nullptr;
  }

  int m_close_requests = 0;
};

TEST(Dpi, ScalesLogicalPixelsByTheMonitorsFactor) {
  struct Case {
    double logical;
    UINT dpi;
    int physical;
  };
  // 144 DPI is a scale factor of 1.5: the main window's 1100 x 720 and 900 x 600.
  const Case cases[] = {{1100, 96, 1100}, {1100, 144, 1650}, {720, 144, 1080},
                        {900, 144, 1350}, {600, 144, 900},   {801, 120, 1001}};
  // The factor is dpi / 96. At 120 DPI, 801 becomes 1001.25 and must come out as 1001, so rounding
  // up would fail.
  for (const auto& c : cases) EXPECT_EQ(to_physical(c.logical, c.dpi), c.physical) << c.logical << " at " << c.dpi;
}

TEST(Dpi, MakesTheProcessPerMonitorAware) {
  enable_per_monitor_dpi_awareness();
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST_F(WindowTest, HasTheTitleIconAndControlsOfItsDefinition) {
  const auto window = create(context::main_window());
  ASSERT_TRUE(window);
  wchar_t title[32] = {};
  GetWindowTextW(window->handle(), title, 32);
  EXPECT_STREQ(title, L"Quorix");
  EXPECT_NE(SendMessageW(window->handle(), WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_NE(SendMessageW(window->handle(), WM_GETICON, ICON_BIG, 0), 0);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->handle(), GWL_STYLE));
  for (const DWORD part :
       {DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{WS_THICKFRAME}, DWORD{WS_MAXIMIZEBOX}, DWORD{WS_MINIMIZEBOX}}) {
    // WS_CAPTION consists of two bits, so the masked value is compared with the whole part; a test
    // for nonzero would pass with only one of them set.
    EXPECT_EQ(style & part, part) << std::hex << part;
  }
  EXPECT_FALSE(IsWindowVisible(window->handle())) << "created hidden until its web view exists";
}

TEST_F(WindowTest, RestoresToItsLogicalSizeScaledAndOpensMaximized) {
  const auto window = create(context::main_window());
  ASSERT_TRUE(window);
  const UINT dpi = window_dpi(window->handle());
  // Measured before show() maximizes the window, so it can serve as the reference for the size
  // after SW_RESTORE.
  const SIZE restored = client_size(window->handle());
  EXPECT_EQ(restored.cx, to_physical(1100, dpi));
  EXPECT_EQ(restored.cy, to_physical(720, dpi));
  window->show();
  EXPECT_TRUE(IsWindowVisible(window->handle()));
  EXPECT_TRUE(IsZoomed(window->handle()));
  ShowWindow(window->handle(), SW_RESTORE);
  EXPECT_EQ(client_size(window->handle()).cx, restored.cx);
  EXPECT_EQ(client_size(window->handle()).cy, restored.cy);
}

TEST_F(WindowTest, CannotBeMadeSmallerThanItsMinimumSize) {
  const auto window = create(context::main_window());
  ASSERT_TRUE(window);
  const UINT dpi = window_dpi(window->handle());
  // Sizing goes through WM_GETMINMAXINFO, as a drag of the border would.
  SetWindowPos(window->handle(), nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // The 200 x 100 requested above is an outer size, whereas the minimum is checked on the client
  // area, so the frame has to come on top of 900 x 600 logical pixels.
  const SIZE smallest = client_size(window->handle());
  EXPECT_EQ(smallest.cx, to_physical(900, dpi));
  EXPECT_EQ(smallest.cy, to_physical(600, dpi));
}

TEST_F(WindowTest, ReportsACloseRequestAndStaysUntilItsOwnerDestroysIt) {
  const auto window = create(context::main_window());
  ASSERT_TRUE(window);
  SendMessageW(window->handle(), WM_CLOSE, 0, 0);
  // SendMessageW returns only after the window procedure has handled the message, so the count can
  // be checked at once. Default handling of WM_CLOSE would destroy the window, which the next
  // check rules out.
  EXPECT_EQ(m_close_requests, 1);
  EXPECT_TRUE(IsWindow(window->handle()));
}

TEST_F(WindowTest, TitleBarTakesTheDefinitionsThemeOrElseTheSystemsThemeForApps) {
  struct Case {
    std::optional<Theme> chosen;
    // Here nullopt means the registry value is not written at all, and light is then expected.
    std::optional<DWORD> apps_use_light_theme;
    Theme title_bar;
  };
  const Case cases[] = {
      {std::nullopt, 0, Theme::dark}, {std::nullopt, 1, Theme::light}, {std::nullopt, std::nullopt, Theme::light},
      {Theme::dark, 1, Theme::dark},  {Theme::light, 0, Theme::light},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "chosen " << (c.chosen ? static_cast<int>(*c.chosen) : -1) << ", system "
                                    << (c.apps_use_light_theme ? static_cast<int>(*c.apps_use_light_theme) : -1));
    // Built anew in each pass and declared before the window, so it is destroyed after it. The
    // third case relies on the value being absent.
    const PrivateRegistry registry;
    if (c.apps_use_light_theme) {
      PrivateRegistry::set_number(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", *c.apps_use_light_theme);
    }
    auto definition = context::main_window();
    definition.theme = c.chosen;
    const auto window = create(definition);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title_bar_theme(), c.title_bar);
  }
}

TEST_F(WindowTest, TitleBarFollowsTheSystemWhenTheUserSwitchesTheThemeForApps) {
  const PrivateRegistry registry;
  PrivateRegistry::set_number(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", 1);
  const auto following = create(context::main_window());
  auto definition = context::main_window();
  definition.theme = Theme::light;
  const auto chosen_light = create(definition);
  ASSERT_TRUE(following && chosen_light);
  EXPECT_EQ(following->title_bar_theme(), Theme::light);

  // Windows tells every top-level window when the user switches apps to dark.
  PrivateRegistry::set_number(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", 0);
  // Writing the value notifies no window by itself, so the message is sent by hand. Both windows
  // get it, which shows that the chosen theme withstands the same notification that turns the
  // other title bar dark.
  for (const auto& window : {following.get(), chosen_light.get()}) {
    SendMessageW(window->handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  }
  EXPECT_EQ(following->title_bar_theme(), Theme::dark);
  EXPECT_EQ(chosen_light->title_bar_theme(), Theme::light) << "the definition's own theme stays";
}

}  // namespace
}  // namespace quorix::shell::win32
