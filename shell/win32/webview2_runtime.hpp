#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "shell/win32/webview2_abi.hpp"
#include "base/expected.hpp"

namespace quorix::shell::win32 {

/// The description of the failure when no WebView2 runtime is installed.
inline constexpr const char* kRuntimeNotInstalled = "the WebView2 Runtime is not installed";

/// An installed WebView2 runtime: its version and the library that creates environments.
struct WebView2Runtime {
  std::wstring version;
  std::filesystem::path library;
};

/// Finds the installed Evergreen WebView2 runtime without the SDK's loader library, the
/// way that library does.
///
/// The runtime's installer registers it as an EdgeUpdate client, under
/// SOFTWARE\[WOW6432Node\]Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}
/// in HKEY_LOCAL_MACHINE (machine-wide install) or HKEY_CURRENT_USER (per-user install):
/// the value "pv" holds the installed version and "location" the install folder, and the
/// library is <location>\<pv>\EBWebView\x64\EmbeddedBrowserWebView.dll. Where
/// "location" is absent, the value "EBWebView" of the same client's ClientState key
/// (...\EdgeUpdate\ClientState\{F3017226-...}) names the runtime's EBWebView folder,
/// and the library is <EBWebView>\x64\EmbeddedBrowserWebView.dll. The four
/// registrations are tried in the order machine 32-bit view, machine, user 32-bit view,
/// user; the first whose version is real (numbers joined by dots, not "0.0.0.0", which
/// marks an uninstalled runtime), whose folder is an absolute path to an existing folder
/// and whose library exists wins. nullopt when there is none. Any thread.
std::optional<WebView2Runtime> find_webview2_runtime();

/// The loaded runtime's environment-creation entry point.
struct WebView2EntryPoint {
  webview2::CreateWebViewEnvironmentWithOptionsInternal* create_environment = nullptr;
};

/// Loads the runtime's library and returns its environment-creation entry point. The
/// library stays loaded for the life of the process. Fails with the system's
/// description. UI thread.
Expected<WebView2EntryPoint> load_webview2_runtime(const WebView2Runtime& runtime);

}  // namespace quorix::shell::win32
