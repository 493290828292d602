#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string_view>

#include "shell/web_view.hpp"

namespace quorix::shell::gtk {

/// Reports the end of one web view's web process ("web-process-terminated", whatever the
/// reason: a crash, the memory limit, an end asked for) and its responsiveness
/// ("is-web-process-responsive") to the portable web view that decides what they mean,
/// and offers it the process timer and the wait-or-reload dialog. UI thread only.
class ProcessWatch final {
 public:
  /// Starts watching `view` for `events`; both must outlive this object.
  ProcessWatch(WebKitWebView* view, shell::WebView& events);
  /// Stops watching, cancels the timer and closes the dialog unanswered.
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  /// Reports `WebView::process_timer_elapsed` after `delay`, in place of any planned report.
  void start_timer(std::chrono::milliseconds delay);
  void stop_timer();
  /// Shows a dialog over the web view's window with `question` and the two answers; the
  /// answer goes to `WebView::offer_answered`. Closing the dialog is waiting.
  void offer(std::string_view question, std::string_view wait, std::string_view reload);
  /// Closes the dialog unanswered, if it is shown.
  void withdraw();

 private:
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) noexcept;
  static void on_responsiveness(GObject* view, GParamSpec*, gpointer self) noexcept;
  static gboolean on_timer(gpointer self) noexcept;
  static void on_answer(GtkDialog*, gint response, gpointer self) noexcept;

  WebKitWebView* m_view;
  shell::WebView& m_events;
  guint m_timer = 0;
  /// The dialog shown, owned by GTK's list of top-level windows; null when none.
  GtkWidget* m_dialog = nullptr;
};

}  // namespace quorix::shell::gtk
