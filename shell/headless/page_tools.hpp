#pragma once

#include <string>
#include <vector>

#include "shell/offline/texts.hpp"
#include "shell/page_tools.hpp"
#include "shell/web_view_settings.hpp"

namespace quorix::shell {

/// The page tools' engine kept in memory: it writes down every call the portable tools
/// make of it. What a real engine and find bar would report (a key, the bar's text, a
/// match count, a request for a new window) is reported by hand to `events()`. UI thread
/// only.
class HeadlessPageTools final : public PageToolsEngine {
 public:
  struct Options {
    WebViewSettings settings;
    offline::Language language = offline::Language::english;
    /// Whether a pop-up window can be made: a refusal is written down as "refused popup <url>".
    bool popups_open = true;
  };

  HeadlessPageTools() : HeadlessPageTools(Options{}) {}
  explicit HeadlessPageTools(Options options);

  /// The portable tools that this engine's events go to.
  PageTools& events() noexcept { return m_events; }

  /// Each call made, in order: "print", "popup <url>", "show find bar", "hide find bar",
  /// "find <text>", "find next", "find previous", "stop finding", "status <text>", and
  /// "refused popup <url>" for a window that could not be made.
  const std::vector<std::string>& calls() const noexcept { return m_calls; }
  /// The plans of the pop-ups opened, in order.
  const std::vector<PopupPlan>& popups() const noexcept { return m_popups; }

  void print() override;
  bool open_popup(const PopupPlan& plan) override;
  void show_find_bar() override;
  void hide_find_bar() override;
  void find(const std::string& text) override;
  void find_step(FindStep step) override;
  void stop_finding() override;
  void show_find_status(const std::string& text) override;

 private:
  bool m_popups_open;
  std::vector<std::string> m_calls;
  std::vector<PopupPlan> m_popups;
  PageTools m_events;
};

}  // namespace quorix::shell
