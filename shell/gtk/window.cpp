/*
 * Builds a GTK top-level window around a web view it is handed, and reports to the owner through
 * WindowEvents. The constructor applies the definition, stacks the page above the download bar,
 * connects the signals and only then shows the window. A user's close goes to on_delete, which
 * asks the owner; if the owner agrees, GTK destroys the window and on_destroy reports it.
 */
#include "shell/gtk/window.hpp"

#include <exception>
#include <iostream>

namespace quorix::shell::gtk {
namespace {

// Returns an empty pointer for a zero side or too few bytes, and the caller then sets no icon. A
// 32 by 32 icon needs 32 * 32 * 4 = 4096 bytes, with rows of 128. Widening to size_t first keeps
// the product from overflowing in a narrower type.
GObjectPtr<GdkPixbuf> make_pixbuf(const context::Icon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) return {};
  // The pixels are static data: the pixbuf borrows them.
  return GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width), static_cast<int>(icon.height),
      static_cast<int>(icon.width * 4), nullptr, nullptr));
}

// Rounds values from zero up to the nearest whole pixel: 799.4 becomes 799 and 800.5 becomes 801.
int logical(double pixels) { return static_cast<int>(pixels + 0.5); }

void apply_size_limits(GtkWindow* window, const context::WindowDefinition& definition) {
  GdkGeometry limits{};
  int hints = 0;
  if (definition.min_width || definition.min_height) {
    limits.min_width = logical(definition.min_width.value_or(0));
    limits.min_height = logical(definition.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  // One hint covers both sides, so a side without a limit needs a value too: a max_width of 1200
  // alone gives 1200 by G_MAXINT16, where a 0 left in place would be taken as the limit.
  if (definition.max_width || definition.max_height) {
    limits.max_width = definition.max_width ? logical(*definition.max_width) : G_MAXINT16;
    limits.max_height = definition.max_height ? logical(*definition.max_height) : G_MAXINT16;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &limits, static_cast<GdkWindowHints>(hints));
}

// Runs before the window is first shown, so that it appears with its final size and state, and
// focus-on-map is set before there is a map.
void apply_definition(GtkWindow* window, const context::WindowDefinition& definition, const context::Icon& icon) {
  gtk_window_set_title(window, definition.title.c_str());
  gtk_window_set_default_size(window, logical(definition.width), logical(definition.height));
  apply_size_limits(window, definition);
  gtk_window_set_resizable(window, definition.resizable);
  gtk_window_set_decorated(window, definition.decorations);
  gtk_window_set_deletable(window, definition.closable);
  gtk_window_set_skip_taskbar_hint(window, definition.skip_taskbar);
  gtk_window_set_keep_above(window, definition.always_on_top);
  gtk_window_set_keep_below(window, definition.always_on_bottom);
  gtk_window_set_accept_focus(window, definition.focusable);
  gtk_window_set_focus_on_map(window, definition.focus);
  if (definition.visible_on_all_workspaces) gtk_window_stick(window);
  if (definition.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // A position counts only when both coordinates are given.
  if (definition.x && definition.y) gtk_window_move(window, logical(*definition.x), logical(*definition.y));
  if (definition.maximized) gtk_window_maximize(window);
  if (definition.fullscreen) gtk_window_fullscreen(window);
  if (auto pixbuf = make_pixbuf(icon)) gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace

// GTK keeps the reference that gtk_window_new returns, so the pointer is shared here, not adopted.
Window::Window(const context::WindowDefinition& definition, const context::Icon& icon,
               std::unique_ptr<WebView> web_view, WindowEvents& events)
    : m_label(definition.label),
      m_events(events),
      m_window(GObjectPtr<GtkWindow>::share(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)))),
      m_web_view(std::move(web_view)) {
  apply_definition(m_window.get(), definition, icon);
  // The download bar below the page, outside it.
  m_downloads = std::make_unique<Downloads>(WEBKIT_WEB_VIEW(m_web_view->widget()));
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The page takes all spare height, while the bar keeps its natural height at the bottom.
  gtk_box_pack_start(GTK_BOX(content), m_web_view->frame(), TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(content), m_downloads->bar(), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(m_window.get()), content);
  gtk_widget_show(m_web_view->frame());
  gtk_widget_show(content);
  // Both handlers get a bare `this`, which is why the destructor has to disconnect them.
  g_signal_connect(m_window.get(), "delete-event", G_CALLBACK(&Window::on_delete), this);
  g_signal_connect(m_window.get(), "destroy", G_CALLBACK(&Window::on_destroy), this);
  gtk_widget_show(m_web_view->widget());
  if (definition.visible) gtk_widget_show(GTK_WIDGET(m_window.get()));
  if (definition.focus && definition.visible) gtk_widget_grab_focus(m_web_view->widget());
}

// Disconnecting comes first, or destroying the widget would call on_destroy and report a close the
// owner itself began. The members are still alive while the widgets are torn down.
Window::~Window() {
  g_signal_handlers_disconnect_by_data(m_window.get(), this);
  gtk_widget_destroy(GTK_WIDGET(m_window.get()));
}

// Exceptions must not unwind into GTK's C code, so a failing owner counts as a refusal.
gboolean Window::on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  auto& window = *static_cast<Window*>(self);
  try {
    // Returning TRUE keeps the window; FALSE lets GTK destroy it.
    return window.m_events.close_requested(window.m_label) ? FALSE : TRUE;
  } catch (...) {
    std::cerr << "a close request failed; the window stays open" << std::endl;
    return TRUE;
  }
}

void Window::on_destroy(GtkWidget*, gpointer self) noexcept {
  auto& window = *static_cast<Window*>(self);
  try {
    window.m_events.destroyed(window.m_label);
  } catch (...) {
    std::cerr << "reporting a destroyed window failed" << std::endl;
  }
}

}  // namespace quorix::shell::gtk
