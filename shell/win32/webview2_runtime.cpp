#include "shell/win32/webview2_runtime.hpp"

#include <array>
#include <string_view>
#include <system_error>

#include "base/win32_function.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

constexpr const wchar_t* kClientKey = L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* kClientStateKey =
    L"Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

struct RegistrationKey {
  HKEY root;
  const wchar_t* prefix;
};

/// A string value of a registry key, or nullopt when the key or value is missing.
std::optional<std::wstring> read_string(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD bytes = 0;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

/// A version as the runtime's installer writes it: numbers joined by dots. It becomes a
/// part of the library's path, so nothing else may pass: no separator, no "..", no drive.
bool is_version(std::wstring_view text) {
  std::size_t digits = 0;
  for (const wchar_t c : text) {
    if (c == L'.') {
      if (digits == 0) return false;
      digits = 0;
    } else if (c >= L'0' && c <= L'9') {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0;
}

/// A folder the registry names, taken only as an absolute path to a folder that exists:
/// a relative one would be found from wherever the client happens to be started.
std::optional<std::filesystem::path> existing_folder(std::optional<std::wstring> text) {
  if (!text) return std::nullopt;
  std::filesystem::path folder(*std::move(text));
  std::error_code error;
  if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

/// The runtime's EBWebView folder as a registration gives it, or nullopt.
std::optional<std::filesystem::path> registered_folder(const RegistrationKey& registration,
                                                       const std::wstring& version) {
  const std::wstring prefix = registration.prefix;
  if (auto location = read_string(registration.root, prefix + kClientKey, L"location")) {
    if (auto folder = existing_folder(std::move(location))) return *folder / version / L"EBWebView";
    return std::nullopt;
  }
  return existing_folder(read_string(registration.root, prefix + kClientStateKey, L"EBWebView"));
}

std::optional<WebView2Runtime> registered_runtime(const RegistrationKey& registration) {
  auto version = read_string(registration.root, std::wstring(registration.prefix) + kClientKey, L"pv");
  if (!version || !is_version(*version) || *version == L"0.0.0.0") return std::nullopt;
  const auto folder = registered_folder(registration, *version);
  if (!folder) return std::nullopt;
  auto library = *folder / L"x64" / L"EmbeddedBrowserWebView.dll";
  std::error_code error;
  if (!std::filesystem::is_regular_file(library, error)) return std::nullopt;
  return WebView2Runtime{*std::move(version), std::move(library)};
}

}  // namespace

std::optional<WebView2Runtime> find_webview2_runtime() {
  static const std::array<RegistrationKey, 4> kRegistrations{{
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\"},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\"},
      {HKEY_CURRENT_USER, L"SOFTWARE\\WOW6432Node\\"},
      {HKEY_CURRENT_USER, L"SOFTWARE\\"},
  }};
  for (const auto& registration : kRegistrations) {
    if (auto runtime = registered_runtime(registration)) return runtime;
  }
  return std::nullopt;
}

Expected<WebView2EntryPoint> load_webview2_runtime(const WebView2Runtime& runtime) {
  // The runtime's own folder is searched for the libraries it depends on.
  HMODULE module = LoadLibraryExW(runtime.library.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) return fail("cannot load the WebView2 Runtime: " + quorix::win32::system_message(GetLastError()));
  auto* entry = quorix::win32::module_function<webview2::CreateWebViewEnvironmentWithOptionsInternal>(
      module, "CreateWebViewEnvironmentWithOptionsInternal");
  if (!entry)
    return fail("the WebView2 Runtime " + quorix::win32::to_utf8(runtime.version) + " has no environment entry point");
  return WebView2EntryPoint{entry};
}

}  // namespace quorix::shell::win32
