/*
 * Reads the user's light or dark choice from the registry, applies a theme to a title bar and
 * recognises the colour-change message; the functions share no state, so the caller connects them.
 */
#include "shell/win32/title_bar_theme.hpp"

#include <dwmapi.h>

#include <cwchar>

namespace quorix::shell::win32 {
namespace {

constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
/// DWMWA_USE_IMMERSIVE_DARK_MODE, which the cross-compiler's headers do not declare yet.
constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

context::Theme system_app_theme() {
  DWORD light = 1;
  DWORD size = sizeof(light);
  // The type filter makes a value that is not a DWORD fail too, which also ends in light.
  if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light,
                   &size) != ERROR_SUCCESS) {
    return context::Theme::light;
  }
  return light == 0 ? context::Theme::dark : context::Theme::light;
}

bool set_title_bar_theme(HWND window, context::Theme theme) noexcept {
  // The attribute is read as a four-byte BOOL, so a one-byte bool would not do.
  const BOOL dark = theme == context::Theme::dark ? TRUE : FALSE;
  return SUCCEEDED(DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark)));
}

bool is_colour_set_change(LPARAM lparam) noexcept {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  // Other setting changes may carry a null lparam, which wcscmp must not get.
  return area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

}  // namespace quorix::shell::win32
