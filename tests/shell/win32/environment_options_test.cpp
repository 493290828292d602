#include "shell/win32/environment_options.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::win32 {
namespace {

using webview2::ICoreWebView2EnvironmentOptions;

std::wstring read(ICoreWebView2EnvironmentOptions* options,
                  HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) {
  const auto text = take_text([&](LPWSTR* out) { return (options->*getter)(out); });
  return text ? std::wstring(text.get()) : L"(failed)";
}

TEST(EnvironmentOptions, HandsTheRuntimeTheBrowserArgumentsAndLanguageItWasMadeWith) {
  const auto options = make_environment_options({L"--disable-features=msWebOOUI", L"es-ES"});
  EXPECT_EQ(read(options.get(), &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments),
            L"--disable-features=msWebOOUI");
  EXPECT_EQ(read(options.get(), &ICoreWebView2EnvironmentOptions::get_Language), L"es-ES");
  EXPECT_EQ(read(options.get(), &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion),
            L"101.0.1210.39");
  BOOL single_sign_on = TRUE;
  ASSERT_EQ(options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on), S_OK);
  EXPECT_FALSE(single_sign_on);
  ASSERT_EQ(options->put_Language(L"de-DE"), S_OK);
  EXPECT_EQ(read(options.get(), &ICoreWebView2EnvironmentOptions::get_Language), L"de-DE");
}

TEST(EnvironmentOptions, AnswersOnlyForItsOwnInterface) {
  const auto options = make_environment_options({});
  EXPECT_TRUE(options.query<ICoreWebView2EnvironmentOptions>(webview2::kIID_EnvironmentOptions));
  EXPECT_TRUE(options.query<IUnknown>(IID_IUnknown));
  EXPECT_FALSE(options.query<IUnknown>(webview2::kIID_Settings4));
}

TEST(EnvironmentOptions, NamesTheUsersInterfaceLanguageAsALocale) {
  // Wine's default user language is US English, as on most test machines.
  wchar_t expected[LOCALE_NAME_MAX_LENGTH] = {};
  ASSERT_GT(LCIDToLocaleName(GetUserDefaultUILanguage(), expected, LOCALE_NAME_MAX_LENGTH, 0), 1);
  EXPECT_EQ(user_ui_language(), expected);
  EXPECT_EQ(user_ui_language().find(L'-'), 2u) << "a language-region name such as en-US";
}

}  // namespace
}  // namespace quorix::shell::win32
