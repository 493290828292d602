#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/offline/retry_schedule.hpp"
#include "shell/offline/texts.hpp"
#include "base/url.hpp"

namespace quorix::shell::offline {

/// The pause before the first reload after the page's process ended: long enough that a
/// page which kills its process as it loads cannot keep the machine busy, short enough
/// that the user hardly waits.
inline constexpr std::chrono::seconds kFirstReloadPause{1};
/// How long the page may stay unresponsive before the user is asked what to do: a busy
/// page often answers again within seconds.
inline constexpr std::chrono::seconds kUnresponsiveGrace{5};
/// How long a page that came back must stay up before its next failure starts again at
/// the first pause: the longest pause of the back-off, so no reload loop ever runs
/// faster than one attempt per that pause.
inline constexpr std::chrono::seconds kSteadyAfter{30};

/// What a failed engine process means for the web view.
enum class ProcessFailure {
  /// Nothing the client does: the engine recovers by itself (a frame shows its own error
  /// content, a GPU or utility process is started again).
  none,
  /// The page is gone or hung for good: the client's page and a reload.
  page_process_ended,
  /// The whole engine is gone with its web view: made anew.
  engine_ended,
};

/// The user's answer to "the page is not answering".
enum class WaitOrReload { wait, reload };

/// What the process recovery asks of its web view and run loop. Implemented by the
/// portable web view (shell/web_view.hpp) with its engine's calls; UI thread only.
class ProcessRecoveryView {
 public:
  virtual ~ProcessRecoveryView() = default;
  /// Shows `html` in the main frame, keeping `address` as the page's address where the
  /// engine can. Returns false when the engine refused the page.
  virtual bool show_page(const std::string& html, const std::string& address) = 0;
  /// Loads `url` in the main frame again (a reload where the page already stands there).
  virtual void retry(const std::string& url) = 0;
  /// Calls `ProcessRecovery::timer_elapsed` once `delay` has passed, in place of any
  /// call planned before; apart from the unreachable-front-end recovery's timer.
  virtual void start_process_timer(std::chrono::milliseconds delay) = 0;
  virtual void stop_process_timer() = 0;
  /// The engine's calls of the same names (web_view_engine.hpp); the answer to the offer
  /// goes to `ProcessRecovery::answered`.
  virtual void offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) = 0;
  virtual void withdraw_offer() = 0;
  virtual void end_web_process() = 0;
  virtual void restart_engine(const std::string& url) = 0;
};

/// What the client does when the engine's process behind the page fails. When the
/// process ended (crashed, killed, out of memory), the client's own page says the page
/// stopped, and the front end's last address is loaded again by itself: after
/// kFirstReloadPause, and after the unreachable-front-end back-off (retry_schedule.hpp)
/// while it keeps ending; a page that stays up kSteadyAfter starts again at the first
/// pause. When the whole engine ended (WebView2's browser process), it is made anew after
/// the same pauses. A page that does not answer for kUnresponsiveGrace is offered to the
/// user to wait for or to reload; waiting asks again after the same time. Browsing data
/// is never touched, so the login survives. UI thread only.
class ProcessRecovery {
 public:
  /// `front_end` is the web view's start URL, whose origin is the front end's; `view`
  /// must outlive the recovery.
  ProcessRecovery(const url::Url& front_end, Language language, ProcessRecoveryView& view);

  /// The process that showed the page ended. `shown_url` is where the main frame stood
  /// (empty when the engine does not say); `outage_url` the address the client was
  /// trying to reach again, if any, which is then the one loaded.
  void process_ended(std::string_view shown_url, const std::optional<std::string>& outage_url);
  /// The whole engine ended, and the web view with it; as `process_ended`.
  void engine_ended(std::string_view shown_url, const std::optional<std::string>& outage_url);
  /// The main frame shows `url`, a document a server sent.
  void document_shown(std::string_view url);
  /// The engine says whether the page answers.
  void responsiveness_changed(bool responsive);
  /// The user answered the question of `offer_wait_or_reload`.
  void answered(WaitOrReload choice);
  /// The pause asked for by `start_process_timer` is over.
  void timer_elapsed();

 private:
  /// What the planned pause is for.
  enum class Waiting { nothing, reload, restart, steady, unresponsive, answer };

  /// The address to load again: the one being tried, else the front end's page shown,
  /// else the last front-end document.
  std::string return_address(std::string_view shown_url, const std::optional<std::string>& outage_url) const;
  /// Plans `then` at `address` after the next pause of the back-off, which it returns.
  std::chrono::seconds plan(Waiting then, std::string address);
  void wait(Waiting then, std::chrono::milliseconds delay);

  url::Url m_front_end;
  Language m_language;
  ProcessRecoveryView& m_view;
  RetrySchedule m_schedule;
  /// The failures since the page last stayed up.
  std::size_t m_failures = 0;
  Waiting m_waiting = Waiting::nothing;
  /// The address a planned reload or restart loads.
  std::string m_address;
  /// The last front-end document a server sent; the start URL at first.
  std::string m_last_document;
};

}  // namespace quorix::shell::offline
