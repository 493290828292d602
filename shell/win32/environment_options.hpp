#pragma once

#include <string>

#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// What the WebView2 environment is created with, besides the user-data folder.
struct EnvironmentSettings {
  /// Command-line arguments of the browser process.
  std::wstring browser_arguments;
  /// The language of the runtime's own interface (a locale name such as "es-ES").
  std::wstring language;
};

/// The environment-options object that the runtime reads its settings from. Any thread
/// (the runtime may read it from its own).
ComPtr<webview2::ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentSettings settings);

/// The user's default UI language as a locale name (GetUserDefaultUILanguage, then
/// LCIDToLocaleName); empty when Windows cannot name it. Any thread.
std::wstring user_ui_language();

}  // namespace quorix::shell::win32
