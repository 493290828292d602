#include "shell/gtk/reload_keys.hpp"

namespace quorix::shell::gtk {
namespace {

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) noexcept {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool control = modifiers == GDK_CONTROL_MASK || modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  const bool shift = (modifiers & GDK_SHIFT_MASK) != 0;
  const bool f5 = event->keyval == GDK_KEY_F5 && (modifiers == 0 || modifiers == GDK_SHIFT_MASK || control);
  const bool ctrl_r = (event->keyval == GDK_KEY_r || event->keyval == GDK_KEY_R) && control;
  if (!f5 && !ctrl_r) return FALSE;
  auto* view = WEBKIT_WEB_VIEW(widget);
  if (shift || (f5 && control)) {
    webkit_web_view_reload_bypass_cache(view);
  } else {
    webkit_web_view_reload(view);
  }
  return TRUE;
}

}  // namespace

void add_reload_keys(WebKitWebView* view) {
  // After the engine's own handler: that one sends each key to the page first and passes
  // on only what the page left alone, which then reaches this handler.
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(&on_key_press), nullptr);
}

}  // namespace quorix::shell::gtk
