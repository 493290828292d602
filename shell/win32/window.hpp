#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "context/icon.hpp"
#include "context/window_definition.hpp"
#include "shell/win32/window_icon.hpp"
#include "base/expected.hpp"

namespace quorix::shell::win32 {

/// What the window reports to its owner. Each runs inside the window's message
/// handling and must not destroy the window.
struct WindowEvents {
  /// The user asked to close the window (close control, Alt+F4, system menu).
  std::function<void()> close_requested;
  /// The client area changed size (physical pixels).
  std::function<void(RECT client)> resized;
  /// The window received the keyboard focus.
  std::function<void()> focused;
};

/// One top-level window made from a window definition: its title, icon, controls and
/// geometry. Sizes come in logical pixels and follow the monitor's scale factor: the
/// restore size when it is created, the size limits while the user resizes it, and the
/// suggested size when it moves to a monitor with another scale (WM_DPICHANGED). Its
/// title bar is dark or light as the definition's theme says; a definition without one
/// follows the system's theme for apps, also when the user changes it while the window
/// is open. It is created hidden; `show` shows it as the definition says. UI thread only.
class Window {
 public:
  /// Creates the window, hidden. Fails with the system's description when the window
  /// class, the window or its icon cannot be created.
  static Expected<std::unique_ptr<Window>> create(const context::WindowDefinition& definition,
                                                  const context::Icon& icon, WindowEvents events);

  /// Destroys the window if it still exists.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND handle() const noexcept { return m_window; }
  /// The client area in physical pixels.
  RECT client_bounds() const noexcept;
  /// Shows the window as its definition says: maximized or not, activated or not.
  void show() const noexcept;
  /// The theme its title bar was last given.
  context::Theme title_bar_theme() const noexcept { return m_title_bar_theme; }

 private:
  Window(const context::WindowDefinition& definition, WindowEvents events);

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  void apply_restore_geometry() const noexcept;
  void apply_title_bar_theme() noexcept;
  void apply_size_limits(MINMAXINFO& limits) const noexcept;
  SIZE physical_outer_size(double width, double height, UINT dpi) const noexcept;

  context::WindowDefinition m_definition;
  WindowEvents m_events;
  HWND m_window = nullptr;
  UniqueIcon m_icon;
  context::Theme m_title_bar_theme = context::Theme::light;
};

}  // namespace quorix::shell::win32
