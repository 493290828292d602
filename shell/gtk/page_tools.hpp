#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/page_tools.hpp"
#include "shell/web_view_settings.hpp"

namespace quorix::shell::gtk {

class PopupWindows;

/// Print, find and new windows for one WebKitGTK web view, which has none of its own
/// that a user of the client can reach: the engine's print dialog, a find bar in the
/// client window over the page (out of the page's reach), and secondary windows for the
/// page's new-window requests. Reports the engine's and the bar's events to the portable
/// tools (page_tools.hpp) and makes the engine calls they decide on. UI thread only.
class PageTools final : private PageToolsEngine {
 public:
  /// Serves `view`, whose settings are `settings`; pop-ups it opens join `popups`. Both
  /// must outlive the tools.
  PageTools(WebKitWebView* view, const WebViewSettings& settings, PopupWindows& popups);
  ~PageTools() override;
  PageTools(const PageTools&) = delete;
  PageTools& operator=(const PageTools&) = delete;

  /// The widget a window holds: the web view, with the find bar over its top right corner.
  GtkWidget* frame() const noexcept { return GTK_WIDGET(m_frame.get()); }
  /// The find bar's text entry, whose keys the web view reports to `events`.
  GtkWidget* find_entry() const noexcept { return m_entry; }
  shell::PageTools& events() noexcept { return m_events; }

 private:
  void print() override;
  bool open_popup(const PopupPlan& plan) override;
  void show_find_bar() override;
  void hide_find_bar() override;
  void find(const std::string& text) override;
  void find_step(FindStep step) override;
  void stop_finding() override;
  void show_find_status(const std::string& text) override;
  GtkWidget* make_find_bar();
  static gboolean on_print(gpointer self) noexcept;
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) noexcept;
  static void on_counted_matches(WebKitFindController*, guint count, gpointer self) noexcept;
  static void on_text_changed(GtkEditable* entry, gpointer self) noexcept;
  static void on_previous(GtkButton*, gpointer self) noexcept;
  static void on_next(GtkButton*, gpointer self) noexcept;
  static void on_close(GtkButton*, gpointer self) noexcept;

  WebKitWebView* m_view;
  WebKitFindController* m_finder;
  PopupWindows& m_popups;
  GObjectPtr<GtkOverlay> m_frame;
  GtkWidget* m_bar = nullptr;
  GtkWidget* m_entry = nullptr;
  GtkWidget* m_status = nullptr;
  /// The print dialog waiting for the loop (0 when none waits).
  guint m_print_source = 0;
  /// The pop-up view made by the current "create" signal, which hands it to the engine.
  WebKitWebView* m_created = nullptr;
  shell::PageTools m_events;
};

}  // namespace quorix::shell::gtk
