/*
 * Applies web view settings to a fake settings object and a fake controller, and checks what comes
 * of it. The table test tells each fake which setters to refuse and which interfaces to lack, then
 * compares the returned error and the noted lines with the case. The two tests after it let every
 * setter succeed and compare the values the fakes recorded, first for the main window's settings
 * and then for changed ones. Each run starts from main_window_settings() and new fakes, so nothing
 * carries over between cases.
 */
#include "shell/win32/web_view_settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/shell/win32/fake_web_view_settings.hpp"

namespace quorix::shell::win32 {
namespace {

using webview2::kIID_Controller2;
using webview2::kIID_Controller4;
using webview2::kIID_Settings2;
using webview2::kIID_Settings4;

// The ending of each message that reports a refusal. It has to stay above kCases, which copies it
// while this file's globals are initialised in the order of their definitions.
const std::string kRefused = quorix::win32::system_message(static_cast<DWORD>(E_ACCESSDENIED));

/// A runtime that cannot apply some setting, and what becomes of the web view then.
struct Case {
  const char* name;
  // Changes the main window's settings before they are applied. The default does nothing rather
  // than being empty, because the test calls it for every case and calling an empty std::function
  // throws.
  std::function<void(WebViewSettings&)> define = [](WebViewSettings&) {};
  // Setters that fail, by method name; the interface that holds them is still there.
  std::set<std::string> settings_refuse = {};
  // Interfaces the settings object does not offer, as on a runtime too old to have them.
  std::vector<IID> settings_lack = {};
  std::set<std::string> controller_refuses = {};
  std::vector<IID> controller_lacks = {};
  /// The set-up failure; empty when the web view is used.
  std::string failure = {};
  // Lines expected from the note callback, compared whole and in order: a case that leaves this
  // empty also checks that nothing was noted.
  std::vector<std::string> notes = {};
};

const auto names_a_user_agent = [](WebViewSettings& settings) { settings.user_agent = "Quorix/1"; };
// Turns a file drop setting that cannot be applied from a set-up failure into a note: the main
// window's settings have the host take the drops, and only then does the client depend on it.
const auto leaves_drops_to_the_page = [](WebViewSettings& settings) { settings.host_takes_file_drops = false; };
const auto names_a_background = [](WebViewSettings& settings) {
  settings.background_color = context::Color{.red = 1, .green = 2, .blue = 3, .alpha = 255};
};

/// The main window's settings, as the host hands them to the backend.
WebViewSettings main_window_settings() {
  auto settings = web_view_settings(context::main_window());
  // Throws because a function that returns a value cannot use ASSERT_TRUE; GoogleTest reports the
  // exception as a failure of the running test.
  if (!settings) throw std::runtime_error(settings.error());
  return *std::move(settings);
}

// Most settings appear once refused and, where they need a newer interface, once without it.
// Lacking an interface matters only if a setting needs it: without Settings2, set-up fails when a
// user agent is named and passes silently when none is. The case that lacks both Settings2 and
// Settings4 expects no notes, although lacking Settings4 alone gives one for form autofill, so the
// user agent has to fail before that note is made.
const Case kCases[] = {
    {.name = "a runtime that takes every setting"},
    {.name = "scripts refused",
     .settings_refuse = {"put_IsScriptEnabled"},
     .failure = "cannot apply the web view's scripts setting: " + kRefused},
    {.name = "web messages refused",
     .settings_refuse = {"put_IsWebMessageEnabled"},
     .failure = "cannot apply the web view's web messages setting: " + kRefused},
    {.name = "developer tools refused",
     .settings_refuse = {"put_AreDevToolsEnabled"},
     .failure = "cannot apply the web view's developer tools setting: " + kRefused},
    {.name = "zoom keys refused",
     .settings_refuse = {"put_IsZoomControlEnabled"},
     .failure = "cannot apply the web view's zoom keys setting: " + kRefused},
    {.name = "a user agent refused",
     .define = names_a_user_agent,
     .settings_refuse = {"put_UserAgent"},
     .failure = "cannot apply the web view's user agent setting: " + kRefused},
    {.name = "a user agent without its interface",
     .define = names_a_user_agent,
     .settings_lack = {kIID_Settings2, kIID_Settings4},
     .failure = "cannot apply the web view's user agent setting: the WebView2 Runtime lacks ICoreWebView2Settings2"},
    {.name = "no user agent named: its interface is not needed", .settings_lack = {kIID_Settings2}},
    {.name = "a background colour refused",
     .define = names_a_background,
     .controller_refuses = {"put_DefaultBackgroundColor"},
     .failure = "cannot apply the web view's background color setting: " + kRefused},
    {.name = "a background colour without its interface",
     .define = names_a_background,
     .controller_lacks = {kIID_Controller2},
     .failure = "cannot apply the web view's background color setting: the WebView2 Runtime lacks "
                "ICoreWebView2Controller2"},
    {.name = "no background colour named: its interface is not needed", .controller_lacks = {kIID_Controller2}},
    {.name = "form autofill refused",
     .settings_refuse = {"put_IsGeneralAutofillEnabled"},
     .notes = {"cannot apply the web view's form autofill setting: " + kRefused + "; the runtime's default stays"}},
    {.name = "form autofill without its interface",
     .settings_lack = {kIID_Settings4},
     .notes = {"cannot apply the web view's form autofill setting: the WebView2 Runtime lacks "
               "ICoreWebView2Settings4; the runtime's default stays"}},
    {.name = "file drops the host takes, refused",
     .controller_refuses = {"put_AllowExternalDrop"},
     .failure = "cannot apply the web view's file drops setting: " + kRefused},
    {.name = "file drops the host takes, without their interface",
     .controller_lacks = {kIID_Controller4},
     .failure = "cannot apply the web view's file drops setting: the WebView2 Runtime lacks ICoreWebView2Controller4"},
    {.name = "file drops left to the page, without their interface",
     .define = leaves_drops_to_the_page,
     .controller_lacks = {kIID_Controller4},
     .notes = {"cannot apply the web view's file drops setting: the WebView2 Runtime lacks "
               "ICoreWebView2Controller4; the runtime's default stays"}},
};

TEST(WebViewSettings, ASettingTheClientRestsOnFailsSetUpAndAConvenienceIsNoted) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto wanted = main_window_settings();
    c.define(wanted);
    // The test keeps its own pointers to both fakes, to set them up here and, in the later tests,
    // to read back what they recorded.
    const auto settings = fake::make<fake::Settings>();
    settings->refused = c.settings_refuse;
    settings->lacking = c.settings_lack;
    const auto controller = fake::make<fake::Controller>();
    controller->refused = c.controller_refuses;
    controller->lacking = c.controller_lacks;
    std::vector<std::string> notes;

    const auto applied = apply_web_view_settings(fake::share_as<webview2::ICoreWebView2Settings>(settings),
                                                 fake::share_as<webview2::ICoreWebView2Controller>(controller), wanted,
                                                 [&](std::string_view line) { notes.emplace_back(line); });

    // Success counts as an empty text, which matches the default failure of a case; error() is
    // read only when there is one.
    EXPECT_EQ(applied ? std::string() : applied.error(), c.failure);
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(WebViewSettings, TheMainWindowsValuesReachTheRuntime) {
  const auto settings = fake::make<fake::Settings>();
  const auto controller = fake::make<fake::Controller>();
  ASSERT_TRUE(apply_web_view_settings(fake::share_as<webview2::ICoreWebView2Settings>(settings),
                                      fake::share_as<webview2::ICoreWebView2Controller>(controller),
                                      main_window_settings(), [](std::string_view) {}));
  // The whole map is compared, so a setter called beyond these fails the test too. That is how the
  // absence of put_UserAgent is checked here, and of put_DefaultBackgroundColor below.
  const std::map<std::string, int> expected{
      {"put_IsScriptEnabled", TRUE},       {"put_IsWebMessageEnabled", TRUE},      {"put_AreDevToolsEnabled", FALSE},
      {"put_IsZoomControlEnabled", FALSE}, {"put_IsGeneralAutofillEnabled", TRUE},
  };
  EXPECT_EQ(settings->values, expected) << "no user agent of its own";
  // The value is the reverse of the setting: host_takes_file_drops is true here, so the web view
  // must not accept drops itself.
  EXPECT_EQ(controller->values, (std::map<std::string, int>{{"put_AllowExternalDrop", FALSE}}))
      << "dropped files are the host's";
}

TEST(WebViewSettings, TheChosenValuesReachTheRuntime) {
  const auto settings = fake::make<fake::Settings>();
  const auto controller = fake::make<fake::Controller>();
  auto wanted = main_window_settings();
  // Each switch changed here is the opposite of the main window's, so a value that is ignored or
  // fixed in the code shows up as a difference.
  wanted.scripts_enabled = false;
  wanted.developer_tools_enabled = true;
  wanted.zoom_keys_enabled = true;
  wanted.form_autofill_enabled = false;
  wanted.host_takes_file_drops = false;
  wanted.user_agent = "Quorix/1";
  // Four different bytes, so that swapped channels are noticed: alpha 0, red 0x12, green 0x34 and
  // blue 0x56 give 0x00123456.
  wanted.background_color = context::Color{.red = 0x12, .green = 0x34, .blue = 0x56, .alpha = 0};
  ASSERT_TRUE(apply_web_view_settings(fake::share_as<webview2::ICoreWebView2Settings>(settings),
                                      fake::share_as<webview2::ICoreWebView2Controller>(controller), wanted,
                                      [](std::string_view) {}));
  // The map holds integers, so the user agent appears as 1 and not as its text.
  const std::map<std::string, int> expected{
      {"put_IsScriptEnabled", FALSE},     {"put_IsWebMessageEnabled", TRUE},       {"put_AreDevToolsEnabled", TRUE},
      {"put_IsZoomControlEnabled", TRUE}, {"put_IsGeneralAutofillEnabled", FALSE}, {"put_UserAgent", 1},
  };
  EXPECT_EQ(settings->values, expected);
  EXPECT_EQ(controller->values,
            (std::map<std::string, int>{{"put_AllowExternalDrop", TRUE}, {"put_DefaultBackgroundColor", 0x00123456}}))
      << "the colour goes as alpha, red, green, blue";
}

}  // namespace
}  // namespace quorix::shell::win32
