#pragma once

#include <functional>
#include <string_view>

#include "shell/web_view_settings.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"
#include "base/expected.hpp"

namespace quorix::shell::win32 {

/// Takes one line for standard error.
using SettingNote = std::function<void(std::string_view line)>;

/// Applies the web-view settings to a new web view: scripts, web messages, developer
/// tools, zoom keys, the user agent and the background colour (when the settings name
/// them), form autofill and file drops. Private browsing is not among them: the runtime
/// takes it when it creates the web view.
///
/// Every setting the client's behaviour rests on must hold: one the runtime refuses, or
/// cannot take because it lacks the interface for it, fails with "cannot apply the web
/// view's <setting> setting: <reason>", and the web view is not used. File drops are such
/// a setting when the host takes them (a dropped file must never be opened by the web
/// view); when the web view is to take them, that is the runtime's own default. Form
/// autofill is a convenience that the runtime offers by default: one that cannot be
/// applied is noted through `note`, once, and the web view runs with the runtime's
/// default. UI thread only.
Expected<void> apply_web_view_settings(const ComPtr<webview2::ICoreWebView2Settings>& settings,
                                       const ComPtr<webview2::ICoreWebView2Controller>& controller,
                                       const WebViewSettings& wanted, const SettingNote& note);

}  // namespace quorix::shell::win32
