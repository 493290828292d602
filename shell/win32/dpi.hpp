#pragma once

#include <windows.h>

namespace quorix::shell::win32 {

/// The DPI at which one logical pixel is one physical pixel (100 % scaling).
inline constexpr UINT kDefaultDpi = USER_DEFAULT_SCREEN_DPI;

/// Makes the process aware of each monitor's scaling, with the best mechanism this
/// system has: SetProcessDpiAwarenessContext with per-monitor v2, else per-monitor;
/// where that function is missing, SetProcessDpiAwareness(per-monitor) of shcore.dll;
/// where that is missing or fails, SetProcessDPIAware. All are looked up at run time.
/// Once per process, on the UI thread, before the first window; later calls do nothing.
void enable_per_monitor_dpi_awareness() noexcept;

/// The DPI of the monitor that shows `window` (GetDpiForWindow, looked up at run time),
/// or the system DPI where that function is missing. Any thread.
UINT window_dpi(HWND window) noexcept;

/// `logical` pixels in physical pixels at `dpi`, rounded to the nearest pixel.
int to_physical(double logical, UINT dpi) noexcept;

/// The outer size of a window whose client area is `client` physical pixels, for the
/// window's styles at `dpi` (AdjustWindowRectExForDpi where the system has it).
SIZE outer_size(SIZE client, DWORD style, DWORD ex_style, UINT dpi) noexcept;

}  // namespace quorix::shell::win32
