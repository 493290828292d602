#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/offline/texts.hpp"
#include "shell/web_view.hpp"
#include "shell/web_view_engine.hpp"

namespace quorix::shell {

/// A web view engine kept in memory: it writes down every call the portable web view
/// makes of it and keeps the address a real engine would stand at. What a real engine
/// would report (a failed navigation, a key, the network back) is reported by hand to
/// `events()`, and a planned timer runs out only when `elapse_timer` says so. UI thread
/// only.
class HeadlessWebView final : public WebViewEngine {
 public:
  /// Where the engine stands while a page of the client's shows in place of its own
  /// error page.
  enum class ErrorPageAddress {
    /// At the address that failed, as with WebKitGTK's substitute content.
    failed_url,
    /// At about:blank, as with WebView2's page from a string.
    blank,
  };

  struct Options {
    ErrorPageAddress error_page_address = ErrorPageAddress::failed_url;
    /// The first this many pages are refused, as WebView2 refuses a page beyond its limit.
    int pages_to_refuse = 0;
    offline::Language language = offline::Language::english;
  };

  /// Starts at `start_url`, as a real engine starts loading it.
  explicit HeadlessWebView(std::string_view start_url);
  HeadlessWebView(std::string_view start_url, Options options);

  /// The portable web view that this engine's events go to.
  WebView& events() noexcept { return m_events; }

  /// Each call made of the engine, in order: "navigate <url>", "reload", "reload past
  /// the cache", "page <failed url>", "refused page <failed url>", "timer <ms>",
  /// "stop timer".
  const std::vector<std::string>& calls() const noexcept { return m_calls; }
  /// The last page shown or refused, as HTML.
  const std::string& last_page() const noexcept { return m_last_page; }
  /// Ends the planned pause, if any, as the engine's timer would.
  void elapse_timer();
  /// Ends the pause planned on the process timer, if any.
  void elapse_process_timer();

  void navigate(const std::string& url) override;
  void reload(Reload how) override;
  std::string current_url() const override { return m_current_url; }
  bool show_error_page(const std::string& html, const std::string& failed_url) override;
  void start_timer(std::chrono::milliseconds delay) override;
  void stop_timer() override;
  /// Written down as "process timer <ms>", "stop process timer", "offer <question> /
  /// <wait> / <reload>", "withdraw offer", "end web process" and "restart <url>".
  void start_process_timer(std::chrono::milliseconds delay) override;
  void stop_process_timer() override;
  void offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) override;
  void withdraw_offer() override;
  void end_web_process() override;
  void restart_engine(const std::string& url) override;

 private:
  Options m_options;
  std::string m_current_url;
  std::vector<std::string> m_calls;
  std::string m_last_page;
  bool m_timer_planned = false;
  bool m_process_timer_planned = false;
  WebView m_events;
};

}  // namespace quorix::shell
