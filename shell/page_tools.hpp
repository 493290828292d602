#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/offline/texts.hpp"
#include "shell/page_tool_keys.hpp"
#include "shell/popup_plan.hpp"
#include "shell/web_view_settings.hpp"

namespace quorix::shell {

/// The engine and window calls behind the tools a browser gives a page, where the engine
/// gives none of its own (WebKitGTK; WebView2 has them all): print, find and new windows.
/// Each is one call with no decision of its own. UI thread only.
class PageToolsEngine {
 public:
  virtual ~PageToolsEngine() = default;

  /// Opens the engine's print dialog for the page; returns before the dialog is closed.
  virtual void print() = 0;
  /// Opens a secondary window as `plan` says, holding a web view related to this one (the
  /// same session and process). Returns false when no window could be made.
  virtual bool open_popup(const PopupPlan& plan) = 0;
  /// Shows the window's find bar, gives its entry the keyboard and selects its text.
  virtual void show_find_bar() = 0;
  /// Hides the find bar and gives the page the keyboard back.
  virtual void hide_find_bar() = 0;
  /// Highlights every match of `text` in the page, goes to the first one, and reports how
  /// many there are to `PageTools::matches_counted`.
  virtual void find(const std::string& text) = 0;
  /// Goes to the next or previous match of the text last found, round past either end.
  virtual void find_step(FindStep step) = 0;
  /// Takes the highlights of the last find away.
  virtual void stop_finding() = 0;
  /// Shows `text` beside the find bar's entry (the match count; empty for none).
  virtual void show_find_status(const std::string& text) = 0;
};

/// What one web view does about print, find and new-window requests, the same on every
/// engine that leaves them to the client (page_tool_keys.hpp for the keys, popup_plan.hpp
/// for the pop-ups). The backend's web view owns one, reports the page's unhandled keys
/// and the find bar's input to it, and offers the calls through `PageToolsEngine`. UI
/// thread only.
class PageTools {
 public:
  /// `engine` must outlive the tools. `settings` are the web view's own, which its
  /// pop-ups start from; `language` is the find bar's.
  PageTools(PageToolsEngine& engine, WebViewSettings settings, offline::Language language);
  PageTools(const PageTools&) = delete;
  PageTools& operator=(const PageTools&) = delete;

  /// The page left `key` with `modifiers` unhandled. Returns whether a tool took it; a
  /// key no tool took goes on as the engine would send it.
  bool key_unhandled(Key key, KeyModifiers modifiers);
  /// A key typed into the find bar's entry. Returns whether the bar took it; one it did
  /// not take edits the text.
  bool find_bar_key(Key key, KeyModifiers modifiers);
  /// The find bar's text is now `text`.
  void find_text_changed(std::string_view text);
  /// The find bar's next or previous button.
  void find_step(FindStep step);
  /// The find bar's close button.
  void close_find_bar();
  /// The engine counted `count` matches of the text it was asked to find.
  void matches_counted(std::size_t count);
  /// The page asks for a new window at `url` (empty when it gave none), with
  /// `popups_open` pop-ups of the same main window open already. Returns whether a
  /// window opened; when none did, the page's request gets no window.
  bool new_window_requested(std::string_view url, std::size_t popups_open);

 private:
  void open_find_bar();

  PageToolsEngine& m_engine;
  WebViewSettings m_settings;
  offline::Language m_language;
  /// Kept while the bar is closed: opening it again finds the same text, as in a browser.
  std::string m_find_text;
  bool m_find_bar_shown = false;
};

}  // namespace quorix::shell
