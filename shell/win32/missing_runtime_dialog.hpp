#pragma once

namespace quorix::shell::win32 {

/// The page from which the user downloads the WebView2 Runtime.
inline constexpr const wchar_t* kWebView2DownloadUrl =
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

/// Tells the user that no WebView2 Runtime was found: a task dialog without owner,
/// titled "Error", with the error icon, one OK button and a link to the download page,
/// which opens in the default browser without closing the dialog. Esc and the close
/// control dismiss it too. Returns when the user has dismissed it. UI thread.
void show_missing_runtime_dialog() noexcept;

}  // namespace quorix::shell::win32
