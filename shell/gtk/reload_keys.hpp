#pragma once

#include <webkit2/webkit2.h>

namespace quorix::shell::gtk {

/// Makes F5 and Ctrl+R reload the page, and Shift+F5, Ctrl+F5 and Ctrl+Shift+R reload it
/// past the cache, as browsers and WebView2 do by default, so the client behaves alike on
/// both platforms. Only keys the page leaves unhandled come here: the engine hands a key
/// back to the widget after the page has passed on it, so a page that takes F5 for itself
/// keeps it. UI thread.
void add_reload_keys(WebKitWebView* view);

}  // namespace quorix::shell::gtk
