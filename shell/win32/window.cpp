#include "shell/win32/window.hpp"

#include <dwmapi.h>

#include <cwchar>
#include <set>
#include <string>

#include "shell/win32/dpi.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using quorix::win32::system_message;
using quorix::win32::to_wide;

constexpr const wchar_t* kDefaultClassName = L"QuorixWindow";
constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
/// DWMWA_USE_IMMERSIVE_DARK_MODE, which the cross-compiler's headers do not declare yet.
constexpr DWORD kUseImmersiveDarkMode = 20;

DWORD window_style(const context::WindowDefinition& definition) {
  DWORD style = definition.decorations ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  if (definition.resizable) style |= WS_THICKFRAME;
  if (definition.decorations && definition.maximizable && definition.resizable) style |= WS_MAXIMIZEBOX;
  if (definition.decorations && definition.minimizable) style |= WS_MINIMIZEBOX;
  return style | WS_CLIPCHILDREN;
}

DWORD window_ex_style(const context::WindowDefinition& definition) {
  DWORD style = definition.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  if (definition.always_on_top) style |= WS_EX_TOPMOST;
  return style;
}

/// The system's theme for apps: dark where the user chose dark apps (the DWORD value
/// AppsUseLightTheme is 0 under the current user's key
/// Software\Microsoft\Windows\CurrentVersion\Themes\Personalize), light otherwise, as on
/// systems that have no dark mode.
context::Theme system_app_theme() {
  DWORD light = 1;
  DWORD size = sizeof(light);
  if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light,
                   &size) != ERROR_SUCCESS) {
    return context::Theme::light;
  }
  return light == 0 ? context::Theme::dark : context::Theme::light;
}

/// Draws the title bar of `window` dark or light (the window manager's immersive dark
/// mode attribute). Windows versions before 10 20H1 lack the attribute and keep their
/// light title bar. Returns whether the window manager took it.
bool set_title_bar_theme(HWND window, context::Theme theme) noexcept {
  const BOOL dark = theme == context::Theme::dark ? TRUE : FALSE;
  return SUCCEEDED(DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark)));
}

/// Whether a WM_SETTINGCHANGE message, by its `lparam`, says that the system's colour
/// set (among it the theme for apps) has changed.
bool is_colour_set_change(LPARAM lparam) noexcept {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  return area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

/// Registers each window class once per process; the procedure is the same for all.
Expected<void> register_class(const std::wstring& name, WNDPROC procedure) {
  static std::set<std::wstring> registered;
  if (registered.contains(name)) return {};
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = name.c_str();
  if (!RegisterClassExW(&window_class)) return fail("RegisterClassExW: " + system_message(GetLastError()));
  registered.insert(name);
  return {};
}

}  // namespace

Expected<std::unique_ptr<Window>> Window::create(const context::WindowDefinition& definition, const context::Icon& icon,
                                                 WindowEvents events) {
  const std::wstring class_name =
      definition.window_classname ? to_wide(*definition.window_classname) : std::wstring(kDefaultClassName);
  if (auto registered = register_class(class_name, &Window::window_proc); !registered) {
    return fail(registered.error());
  }
  auto window_icon = make_window_icon(icon);
  if (!window_icon) return fail(window_icon.error());

  std::unique_ptr<Window> window(new Window(definition, std::move(events)));
  // WM_NCCREATE stores the object in the window, so every later message reaches it.
  CreateWindowExW(window_ex_style(definition), class_name.c_str(), to_wide(definition.title).c_str(),
                  window_style(definition), CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                  nullptr, GetModuleHandleW(nullptr), window.get());
  if (!window->m_window) return fail("CreateWindowExW: " + system_message(GetLastError()));

  window->m_icon = std::move(*window_icon);
  SendMessageW(window->m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window->m_icon.get()));
  SendMessageW(window->m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window->m_icon.get()));
  if (!definition.closable) EnableMenuItem(GetSystemMenu(window->m_window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  window->apply_restore_geometry();
  window->apply_title_bar_theme();
  return window;
}

Window::Window(const context::WindowDefinition& definition, WindowEvents events)
    : m_definition(definition), m_events(std::move(events)) {}

Window::~Window() {
  if (m_window) DestroyWindow(m_window);
}

RECT Window::client_bounds() const noexcept {
  RECT bounds{};
  GetClientRect(m_window, &bounds);
  return bounds;
}

void Window::show() const noexcept {
  if (!m_definition.visible) return;
  int command = m_definition.focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
  if (m_definition.maximized) command = SW_SHOWMAXIMIZED;
  ShowWindow(m_window, command);
  UpdateWindow(m_window);
}

void Window::apply_restore_geometry() const noexcept {
  // The monitor is known only once the window exists, so the size follows creation.
  const UINT dpi = window_dpi(m_window);
  const SIZE size = physical_outer_size(m_definition.width, m_definition.height, dpi);
  RECT current{};
  GetWindowRect(m_window, &current);
  POINT position{current.left, current.top};
  if (m_definition.x && m_definition.y) {
    position = {to_physical(*m_definition.x, dpi), to_physical(*m_definition.y, dpi)};
  } else if (m_definition.center) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    position = {area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 2};
  }
  SetWindowPos(m_window, nullptr, position.x, position.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::apply_title_bar_theme() noexcept {
  m_title_bar_theme = m_definition.theme ? *m_definition.theme : system_app_theme();
  // Where the window manager lacks dark title bars, the light one stays: nothing to do.
  set_title_bar_theme(m_window, m_title_bar_theme);
}

SIZE Window::physical_outer_size(double width, double height, UINT dpi) const noexcept {
  const SIZE client{to_physical(width, dpi), to_physical(height, dpi)};
  return outer_size(client, window_style(m_definition), window_ex_style(m_definition), dpi);
}

void Window::apply_size_limits(MINMAXINFO& limits) const noexcept {
  const UINT dpi = window_dpi(m_window);
  if (m_definition.min_width || m_definition.min_height) {
    const SIZE minimum =
        physical_outer_size(m_definition.min_width.value_or(0), m_definition.min_height.value_or(0), dpi);
    if (m_definition.min_width) limits.ptMinTrackSize.x = minimum.cx;
    if (m_definition.min_height) limits.ptMinTrackSize.y = minimum.cy;
  }
  if (m_definition.max_width || m_definition.max_height) {
    const SIZE maximum =
        physical_outer_size(m_definition.max_width.value_or(0), m_definition.max_height.value_or(0), dpi);
    if (m_definition.max_width) limits.ptMaxTrackSize.x = maximum.cx;
    if (m_definition.max_height) limits.ptMaxTrackSize.y = maximum.cy;
  }
}

LRESULT CALLBACK Window::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->m_window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind into the system's dispatch; the owner's handlers hold their own
  // failures, so anything that arrives here is dropped with the message.
  try {
    return self->handle_message(message, wparam, lparam);
  } catch (...) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO:
      apply_size_limits(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DPICHANGED: {
      // The system suggests the same logical size on the new monitor.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && m_events.resized) m_events.resized(client_bounds());
      return 0;
    case WM_SETFOCUS:
      if (m_events.focused) m_events.focused();
      return 0;
    case WM_SETTINGCHANGE:
      if (!m_definition.theme && is_colour_set_change(lparam)) apply_title_bar_theme();
      return DefWindowProcW(m_window, message, wparam, lparam);
    case WM_CLOSE:
      if (m_events.close_requested) m_events.close_requested();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
      m_window = nullptr;
      return 0;
    default:
      return DefWindowProcW(m_window, message, wparam, lparam);
  }
}

}  // namespace quorix::shell::win32
