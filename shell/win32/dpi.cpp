/*
 * Picks the process's DPI awareness and does the size arithmetic that follows from it. Newer
 * system functions are looked up by name at run time, and a null lookup leads to an older call or
 * a default. The scaling functions take the DPI as an argument, so one value from window_dpi can
 * serve both to_physical and outer_size.
 */
#include "shell/win32/dpi.hpp"

#include <cmath>

#include "base/win32_function.hpp"

namespace quorix::shell::win32 {
namespace {

using quorix::win32::system_function;

using SetProcessDpiAwarenessContext = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
/// shcore.dll's PROCESS_DPI_AWARENESS argument; 2 is per-monitor awareness.
using SetProcessDpiAwareness = HRESULT WINAPI(int);
constexpr int kProcessPerMonitorDpiAware = 2;
using SetProcessDPIAware = BOOL WINAPI();
using GetDpiForWindow = UINT WINAPI(HWND);
using AdjustWindowRectExForDpi = BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT);

void apply_dpi_awareness() noexcept {
  if (auto* set_context =
          system_function<SetProcessDpiAwarenessContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    // A system that has the function but does not know the v2 context refuses it, hence the second
    // try.
    if (!set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    return;
  }
  if (auto* set_awareness = system_function<SetProcessDpiAwareness>(L"shcore.dll", "SetProcessDpiAwareness")) {
    if (SUCCEEDED(set_awareness(kProcessPerMonitorDpiAware))) return;
  }
  if (auto* set_aware = system_function<SetProcessDPIAware>(L"user32.dll", "SetProcessDPIAware")) set_aware();
}

UINT system_dpi() noexcept {
  HDC screen = GetDC(nullptr);
  // Without a screen DC this is 0, which the return below turns into kDefaultDpi.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

void enable_per_monitor_dpi_awareness() noexcept {
  // Initialising a function-local static runs the comma expression once, even with concurrent
  // callers.
  static const bool applied = (apply_dpi_awareness(), true);
  (void)applied;
}

UINT window_dpi(HWND window) noexcept {
  static auto* const get_dpi = system_function<GetDpiForWindow>(L"user32.dll", "GetDpiForWindow");
  if (get_dpi) {
    // GetDpiForWindow returns 0 for an invalid window, which falls through to the system DPI.
    if (const UINT dpi = get_dpi(window); dpi != 0) return dpi;
  }
  return system_dpi();
}

int to_physical(double logical, UINT dpi) noexcept {
  // The product is a double, so nothing is truncated before rounding: 101 at 144 DPI is 151.5,
  // giving 152.
  return static_cast<int>(std::lround(logical * dpi / kDefaultDpi));
}

SIZE outer_size(SIZE client, DWORD style, DWORD ex_style, UINT dpi) noexcept {
  static auto* const adjust_for_dpi =
      system_function<AdjustWindowRectExForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT rect{0, 0, client.cx, client.cy};
  if (!adjust_for_dpi || !adjust_for_dpi(&rect, style, FALSE, ex_style, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  // Adjusting moves left and top below zero, so the size is a difference, not right and bottom
  // alone.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace quorix::shell::win32
