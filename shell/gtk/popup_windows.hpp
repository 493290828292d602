#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/popup_plan.hpp"

namespace quorix::shell::gtk {

class PopupWindows;
class WebView;

/// One secondary window holding a page's pop-up: an ordinary browser window, whose web
/// view is related to its opener's and holds no page bridge (web_view.hpp). It shows once
/// its page is ready, at the geometry the page asked for (popup_plan.hpp), its title
/// follows the page's, and it closes when the user or the page (window.close()) closes
/// it. UI thread only.
class PopupWindow {
 public:
  /// Makes the window, hidden, with a web view related to `opener`; `family` must
  /// outlive it.
  PopupWindow(WebKitWebView* opener, const PopupPlan& plan, PopupWindows& family);
  /// Destroys the window if it still exists, without reporting it.
  ~PopupWindow();
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  WebKitWebView* view() const noexcept;

 private:
  static void on_ready_to_show(WebKitWebView* view, gpointer self) noexcept;
  static void on_close(WebKitWebView*, gpointer self) noexcept;
  static void on_title(GObject* view, GParamSpec*, gpointer self) noexcept;
  static void on_destroy(GtkWidget*, gpointer self) noexcept;

  PopupWindows& m_family;
  GObjectPtr<GtkWindow> m_window;
  std::unique_ptr<WebView> m_web_view;
};

/// The pop-up windows of one main window, and of the pop-ups opened from them in turn.
/// They close with it: destroying this destroys them. UI thread only.
class PopupWindows {
 public:
  PopupWindows();
  ~PopupWindows();
  PopupWindows(const PopupWindows&) = delete;
  PopupWindows& operator=(const PopupWindows&) = delete;

  /// Makes a pop-up window as `plan` says, opened by `opener`, and returns its web view for
  /// the engine to load the page's request into.
  WebKitWebView* open(WebKitWebView* opener, const PopupPlan& plan);
  /// How many pop-ups are open.
  std::size_t size() const noexcept { return m_windows.size(); }
  /// The window of `popup` is gone: lets go of it.
  void closed(const PopupWindow& popup);

 private:
  std::vector<std::unique_ptr<PopupWindow>> m_windows;
};

}  // namespace quorix::shell::gtk
