#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>

#include "context/icon.hpp"
#include "context/window_definition.hpp"
#include "shell/gtk/downloads.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/web_view.hpp"

namespace quorix::shell::gtk {

/// What a window reports to its owner. UI thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  /// The user asked to close the window; returns whether it may close.
  virtual bool close_requested(std::string_view label) = 0;
  /// The window and its web view have been destroyed.
  virtual void destroyed(std::string_view label) = 0;
};

/// One top-level window with its web view, made from a window definition: title,
/// geometry in logical pixels (GTK applies the monitor's scale), size limits, state at
/// start (maximized, full screen), controls, decorations and icon. UI thread only.
class Window {
 public:
  /// Creates and (unless the definition says otherwise) shows the window. `events` must
  /// outlive it.
  Window(const context::WindowDefinition& definition, const context::Icon& icon, std::unique_ptr<WebView> web_view,
         WindowEvents& events);
  /// Destroys the window if it still exists, without reporting it.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const noexcept { return m_label; }
  WebView& web_view() const noexcept { return *m_web_view; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static void on_destroy(GtkWidget*, gpointer self) noexcept;

  std::string m_label;
  WindowEvents& m_events;
  GObjectPtr<GtkWindow> m_window;
  std::unique_ptr<WebView> m_web_view;
  /// Declared after the web view, so it lets go of the view's downloads first.
  std::unique_ptr<Downloads> m_downloads;
};

}  // namespace quorix::shell::gtk
