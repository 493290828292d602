#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "shell/backend.hpp"
#include "shell/freed_memory_return.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/offline_navigation.hpp"
#include "shell/gtk/permissions.hpp"
#include "shell/gtk/process_watch.hpp"
#include "shell/work_queue.hpp"
#include "shell/web_view.hpp"
#include "shell/web_view_engine.hpp"
#include "shell/page_zoom.hpp"
#include "shell/popup_plan.hpp"
#include "shell/own_view.hpp"
#include "shell/gtk/requests.hpp"

namespace quorix::shell::gtk {

class PageTools;
class PopupWindows;

/// The web view of one window, made from the host's setup and the web-view settings in
/// it: the `ipc` shim and then the host's initialization scripts at the start
/// of every document, the custom protocols, the `ipc` message channel, persistent
/// browsing data, media that may play without a gesture, no developer tools (unless the
/// settings enable them), and zoom by Ctrl with plus, minus and zero or with the wheel
/// only when the settings turn zoom keys on (the engine has none of its own; otherwise
/// the page receives those keys and wheel turns as they are). When the settings have the host
/// take file drops, a drag from outside the program is refused before the engine sees
/// it: the page gets no drag events and no files, and never navigates to a dropped
/// file. F5 and Ctrl+R reload, and the client's own page stands in when the front end
/// cannot be reached. Ctrl+P prints, Ctrl+F opens a find bar over the page, and the
/// page's requests for new windows open pop-up windows (page_tools.hpp). UI thread only.
class WebView final : private WebViewEngine {
 public:
  /// Creates the web view and starts loading `setup.start_url`. `queue` must outlive it.
  WebView(WebViewSetup setup, WorkQueue& queue);
  ~WebView() override;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  GtkWidget* widget() const noexcept { return GTK_WIDGET(m_view.get()); }

  /// A pop-up's web view, made as `plan` says: related to `opener` (its session, cookies
  /// and process), with a content manager of its own that holds no page bridge, no
  /// invoke key, no host script and no message handler, as WebView2's own pop-up has
  /// none. The engine loads the page's request into it. Pop-ups it opens in turn join
  /// `popups`, which must outlive it.
  WebView(WebKitWebView* opener, const PopupPlan& plan, PopupWindows& popups);
  /// The widget a window holds: the web view with its find bar.
  GtkWidget* frame() const noexcept;

  /// Runs `script` in the main frame's current document; its outcome is ignored.
  void evaluate(const std::string& script);

 private:
  void navigate(const std::string& url) override;
  void reload(Reload how) override;
  std::string current_url() const override;
  bool show_error_page(const std::string& html, const std::string& failed_url) override;
  void start_timer(std::chrono::milliseconds delay) override;
  void stop_timer() override;
  static gboolean on_timer(gpointer self) noexcept;
  void start_process_timer(std::chrono::milliseconds delay) override;
  void stop_process_timer() override;
  void offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) override;
  void withdraw_offer() override;
  void end_web_process() override;
  void restart_engine(const std::string& url) override;
  static gboolean on_key_unhandled(GtkWidget*, GdkEventKey* event, gpointer self) noexcept;
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept;
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) noexcept;
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) noexcept;
  static void on_drag_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer) noexcept;
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) noexcept;
  static void on_drag_data_received(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData*, guint,
                                    guint, gpointer) noexcept;
  static gboolean on_zoom_key(GtkWidget* widget, GdkEventKey* event, gpointer) noexcept;
  static gboolean on_zoom_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer self) noexcept;
  void add_zoom_keys();
  void take_file_drops();
  void add_page_tools(const WebViewSettings& settings, PopupWindows& popups);
  static gboolean on_page_tool_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept;
  static gboolean on_find_bar_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept;
  /// Runs `work` once the loop is idle; one piece of work waits at a time.
  void when_idle(std::function<void()> work);

  GObjectPtr<WebKitUserContentManager> m_content;
  GObjectPtr<WebKitWebView> m_view;
  MessageHandler m_on_message;
  gulong m_message_signal = 0;
  /// The work waiting for the loop to be idle, and its source (0 when none waits).
  std::function<void()> m_idle_work;
  guint m_idle_source = 0;
  FreedMemoryReturn m_freed_memory;
  WheelZoom m_wheel_zoom;
  /// What the engine's events mean; its planned attempt, 0 when none.
  std::unique_ptr<shell::WebView> m_events;
  guint m_timer = 0;
  /// Declared after the view and the events, so it lets go of the view's signals first.
  std::unique_ptr<OfflineNavigation> m_offline;
  /// Declared after the view and the events, as `m_offline` is.
  std::unique_ptr<ProcessWatch> m_process;
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept;
  /// A main window's pop-ups, which close with it; none in a pop-up's own web view.
  std::unique_ptr<PopupWindows> m_own_popups;
  /// Declared after the pop-ups, which it opens, so it goes first.
  std::unique_ptr<PageTools> m_tools;
  /// What tells this web view's pages from those of the pop-ups the engine builds from its
  /// configuration (shell/own_view.hpp): its token, and the record its protocols compare
  /// each request's web view with (null in a pop-up's own web view, which serves none).
  OwnViewToken m_token;
  std::shared_ptr<ServedView> m_served;
  /// What its sites are allowed; declared last, so it lets go of the view's signals first.
  std::unique_ptr<Permissions> m_permissions;
};

}  // namespace quorix::shell::gtk
