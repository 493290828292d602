#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "context/window_definition.hpp"
#include "shell/backend.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/offline_navigation.hpp"
#include "shell/gtk/ui_queue.hpp"

namespace quorix::shell::gtk {

/// The web view of one window, made from the definition's web-view settings and the
/// host's setup: the `ipc` shim and then the host's initialization scripts at the start
/// of every document, the custom protocols, the `ipc` message channel, persistent
/// browsing data, media that may play without a gesture, no zoom by keys or wheel
/// (unless the definition enables it), no developer tools (unless it enables them), and
/// files dropped on it never opened or navigated to, F5 and Ctrl+R reloading, and the
/// client's own page when the front end cannot be reached. UI thread only.
class WebView {
 public:
  /// Creates the web view and starts loading `setup.start_url`. `queue` must outlive it.
  WebView(const context::WindowDefinition& window, WebViewSetup setup, UiQueue& queue);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  GtkWidget* widget() const noexcept { return GTK_WIDGET(m_view.get()); }

  /// Runs `script` in the main frame's current document; its outcome is ignored.
  void evaluate(const std::string& script);

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept;
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) noexcept;
  static gboolean on_zoom_key(GtkWidget*, GdkEventKey* event, gpointer) noexcept;
  static gboolean on_zoom_scroll(GtkWidget*, GdkEventScroll* event, gpointer) noexcept;

  GObjectPtr<WebKitUserContentManager> m_content;
  GObjectPtr<WebKitWebView> m_view;
  MessageHandler m_on_message;
  gulong m_message_signal = 0;
  /// Declared after the view, so it lets go of the view's signals first.
  std::unique_ptr<OfflineNavigation> m_offline;
};

}  // namespace quorix::shell::gtk
