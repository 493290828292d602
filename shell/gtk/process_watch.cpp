/*
 * Turns GTK and WebKit callbacks about one web view's web process into calls on `m_events`, and
 * runs the single timer and single dialog used in response. Signals, the timer and the dialog's
 * answer all arrive on the main loop with `this` as their data, so the destructor has to detach
 * each of them. `m_timer` and `m_dialog` hold what is pending, with 0 and null for nothing, and
 * both are cleared before an event is passed on, so its receiver may start a new timer or dialog
 * from within the call.
 */
#include "shell/gtk/process_watch.hpp"

#include <string>
#include <utility>

#include "shell/gtk/guarded.hpp"

namespace quorix::shell::gtk {
namespace {

/// The dialog's responses: GTK's own numbers for its buttons.
constexpr gint kWaitResponse = 1;
// Positive numbers stay apart from GTK's predefined responses, which are negative.
constexpr gint kReloadResponse = 2;

}  // namespace

ProcessWatch::ProcessWatch(WebKitWebView* view, shell::WebView& events) : m_view(view), m_events(events) {
  g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&ProcessWatch::on_terminated), this);
  g_signal_connect(m_view, "notify::is-web-process-responsive", G_CALLBACK(&ProcessWatch::on_responsiveness), this);
}

ProcessWatch::~ProcessWatch() {
  g_signal_handlers_disconnect_by_data(m_view, this);
  stop_timer();
  withdraw();
}

void ProcessWatch::start_timer(std::chrono::milliseconds delay) {
  stop_timer();
  m_timer = g_timeout_add(static_cast<guint>(delay.count()), &ProcessWatch::on_timer, this);
}

void ProcessWatch::stop_timer() {
  // GLib complains about removing a source that no longer exists, so the id must be nonzero only
  // while the timer is pending.
  if (m_timer != 0) g_source_remove(m_timer);
  m_timer = 0;
}

void ProcessWatch::offer(std::string_view question, std::string_view wait, std::string_view reload) {
  withdraw();
  const std::string text(question);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(m_view));
  // For a view not placed in a window, GTK returns the topmost widget, which is no window to use
  // as parent.
  GtkWindow* parent = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
  // Not modal: the page may answer again while the dialog is up, which takes it away.
  m_dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                    "%s", text.c_str());
  // The label is copied because a string_view need not end in the null that GTK expects.
  gtk_dialog_add_button(GTK_DIALOG(m_dialog), std::string(wait).c_str(), kWaitResponse);
  gtk_dialog_add_button(GTK_DIALOG(m_dialog), std::string(reload).c_str(), kReloadResponse);
  gtk_dialog_set_default_response(GTK_DIALOG(m_dialog), kWaitResponse);
  g_signal_connect(m_dialog, "response", G_CALLBACK(&ProcessWatch::on_answer), this);
  gtk_widget_show(m_dialog);
}

void ProcessWatch::withdraw() {
  if (m_dialog == nullptr) return;
  GtkWidget* dialog = std::exchange(m_dialog, nullptr);
  g_signal_handlers_disconnect_by_data(dialog, this);
  gtk_widget_destroy(dialog);
}

void ProcessWatch::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) noexcept {
  guarded("bringing the page back failed", [&] { static_cast<ProcessWatch*>(self)->m_events.process_failed(offline::ProcessFailure::page_process_ended); });
}

void ProcessWatch::on_responsiveness(GObject* view, GParamSpec*, gpointer self) noexcept {
  guarded("following the page's responsiveness failed", [&] {
    static_cast<ProcessWatch*>(self)->m_events.responsiveness_changed(
        webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view)) != FALSE);
  });
}

gboolean ProcessWatch::on_timer(gpointer self) noexcept {
  auto& watch = *static_cast<ProcessWatch*>(self);
  // This source ends by the return value below; a stale id would make a `start_timer` call from
  // the event remove it too early.
  watch.m_timer = 0;
  guarded("bringing the page back failed", [&] { watch.m_events.process_timer_elapsed(); });
  return G_SOURCE_REMOVE;
}

void ProcessWatch::on_answer(GtkDialog*, gint response, gpointer self) noexcept {
  auto& watch = *static_cast<ProcessWatch*>(self);
  watch.withdraw();
  guarded("answering the unresponsive page failed", [&] {
    // Any other response counts as waiting, including GTK_RESPONSE_DELETE_EVENT (-4) from closing
    // the dialog.
    watch.m_events.offer_answered(response == kReloadResponse ? offline::WaitOrReload::reload
                                                              : offline::WaitOrReload::wait);
  });
}

}  // namespace quorix::shell::gtk
