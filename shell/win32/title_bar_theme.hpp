#pragma once

#include <windows.h>

#include "context/window_definition.hpp"

namespace quorix::shell::win32 {

/// The system's theme for apps: dark where the user chose dark apps (the DWORD value
/// AppsUseLightTheme is 0 under the current user's key
/// Software\Microsoft\Windows\CurrentVersion\Themes\Personalize), light otherwise, as on
/// systems that have no dark mode. Any thread.
context::Theme system_app_theme();

/// Draws the title bar of `window` dark or light (the window manager's immersive dark
/// mode attribute). Windows versions before 10 20H1 lack the attribute and keep their
/// light title bar. Returns whether the window manager took it. UI thread.
bool set_title_bar_theme(HWND window, context::Theme theme) noexcept;

/// Whether a WM_SETTINGCHANGE message, by its `lparam`, says that the system's colour
/// set (among it the theme for apps) has changed.
bool is_colour_set_change(LPARAM lparam) noexcept;

}  // namespace quorix::shell::win32
