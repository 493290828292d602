#include "shell/gtk/popup_windows.hpp"

#include <algorithm>
#include <utility>

#include "shell/gtk/guarded.hpp"
#include "shell/gtk/web_view.hpp"

namespace quorix::shell::gtk {
namespace {

/// What the page asked for with window.open's features. WebKit leaves a feature it was
/// not given at 0: a size of 0 is no size, and a position at 0, 0 is left to the desktop.
RequestedGeometry requested_geometry(WebKitWebView* view) {
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  RequestedGeometry requested;
  if (asked.width > 0) requested.width = asked.width;
  if (asked.height > 0) requested.height = asked.height;
  if (asked.x != 0 || asked.y != 0) {
    requested.x = asked.x;
    requested.y = asked.y;
  }
  return requested;
}

void set_title(GtkWindow* window, WebKitWebView* view) {
  const gchar* title = webkit_web_view_get_title(view);
  const gchar* uri = webkit_web_view_get_uri(view);
  gtk_window_set_title(window, popup_title(title ? title : "", uri ? uri : "").c_str());
}

}  // namespace

PopupWindow::PopupWindow(WebKitWebView* opener, const PopupPlan& plan, PopupWindows& family)
    : m_family(family),
      m_window(GObjectPtr<GtkWindow>::share(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)))),
      m_web_view(std::make_unique<WebView>(opener, plan, family)) {
  gtk_window_set_title(m_window.get(), popup_title({}, plan.url).c_str());
  gtk_container_add(GTK_CONTAINER(m_window.get()), m_web_view->frame());
  gtk_widget_show(m_web_view->frame());
  gtk_widget_show(m_web_view->widget());
  g_signal_connect(view(), "ready-to-show", G_CALLBACK(&PopupWindow::on_ready_to_show), this);
  g_signal_connect(view(), "close", G_CALLBACK(&PopupWindow::on_close), this);
  g_signal_connect(view(), "notify::title", G_CALLBACK(&PopupWindow::on_title), this);
  g_signal_connect(m_window.get(), "destroy", G_CALLBACK(&PopupWindow::on_destroy), this);
}

PopupWindow::~PopupWindow() {
  g_signal_handlers_disconnect_by_data(view(), this);
  g_signal_handlers_disconnect_by_data(m_window.get(), this);
  gtk_widget_destroy(GTK_WIDGET(m_window.get()));
}

WebKitWebView* PopupWindow::view() const noexcept { return WEBKIT_WEB_VIEW(m_web_view->widget()); }

void PopupWindow::on_ready_to_show(WebKitWebView* view, gpointer self) noexcept {
  guarded("showing a new window failed", [&] {
    GtkWindow* window = static_cast<PopupWindow*>(self)->m_window.get();
    const auto geometry = popup_geometry(requested_geometry(view));
    gtk_window_set_default_size(window, geometry.width, geometry.height);
    if (geometry.x && geometry.y) gtk_window_move(window, *geometry.x, *geometry.y);
    gtk_window_present(window);
    gtk_widget_grab_focus(GTK_WIDGET(view));
  });
}

void PopupWindow::on_close(WebKitWebView*, gpointer self) noexcept {
  // Reported as the window's destruction, which lets go of this pop-up.
  gtk_widget_destroy(GTK_WIDGET(static_cast<PopupWindow*>(self)->m_window.get()));
}

void PopupWindow::on_title(GObject* view, GParamSpec*, gpointer self) noexcept {
  guarded("showing a new window's title failed",
          [&] { set_title(static_cast<PopupWindow*>(self)->m_window.get(), WEBKIT_WEB_VIEW(view)); });
}

void PopupWindow::on_destroy(GtkWidget*, gpointer self) noexcept {
  auto& popup = *static_cast<PopupWindow*>(self);
  popup.m_family.closed(popup);
}

PopupWindows::PopupWindows() = default;

PopupWindows::~PopupWindows() = default;

WebKitWebView* PopupWindows::open(WebKitWebView* opener, const PopupPlan& plan) {
  return m_windows.emplace_back(std::make_unique<PopupWindow>(opener, plan, *this))->view();
}

void PopupWindows::closed(const PopupWindow& popup) {
  const auto found =
      std::find_if(m_windows.begin(), m_windows.end(), [&](const auto& window) { return window.get() == &popup; });
  if (found == m_windows.end()) return;
  // Let go of after the list no longer holds it: this runs inside its window's own
  // destroy signal, and its destruction must not find itself in the list.
  auto window = std::move(*found);
  m_windows.erase(found);
}

}  // namespace quorix::shell::gtk
