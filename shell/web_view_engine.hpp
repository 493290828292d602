#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quorix::shell {

/// How a web view loads its document again.
enum class Reload {
  /// As the engine sees fit, from the cache where it may.
  normal,
  /// Every resource from the network again.
  past_cache,
};

/// The engine calls a backend's web view offers the portable web view (web_view.hpp),
/// which decides when to make them. Each is one engine call, with no decision of its
/// own. UI thread only.
class WebViewEngine {
 public:
  virtual ~WebViewEngine() = default;

  /// Starts loading `url` in the main frame.
  virtual void navigate(const std::string& url) = 0;
  /// Loads the main frame's document again, `how` the caller asks.
  virtual void reload(Reload how) = 0;
  /// The main frame's address now; empty when the engine does not say.
  virtual std::string current_url() const = 0;
  /// Shows `html` in the main frame in place of the engine's own error page, keeping
  /// `failed_url` as the page's address where the engine can. Returns false when the
  /// engine refused the page, which then is not shown.
  virtual bool show_error_page(const std::string& html, const std::string& failed_url) = 0;
  /// Reports `WebView::timer_elapsed` once `delay` has passed, in place of any report
  /// planned before.
  virtual void start_timer(std::chrono::milliseconds delay) = 0;
  /// Cancels the planned report, if any.
  virtual void stop_timer() = 0;

  /// Reports `WebView::process_timer_elapsed` once `delay` has passed, in place of any
  /// report of this timer planned before; apart from `start_timer`'s.
  virtual void start_process_timer(std::chrono::milliseconds delay) = 0;
  /// Cancels the planned report of the process timer, if any.
  virtual void stop_process_timer() = 0;
  /// Shows the client's own dialog with `question` and the answers `wait` and `reload`,
  /// over the web view; the answer goes to `WebView::offer_answered`.
  virtual void offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) = 0;
  /// Closes that dialog unanswered, if it is shown.
  virtual void withdraw_offer() = 0;
  /// Ends the engine's process that shows the page; its end is reported as any other.
  virtual void end_web_process() = 0;
  /// Makes the engine anew inside the same window, with the same browsing data, scripts
  /// and protocols, and loads `url`; for an engine whose whole self can end (WebView2).
  virtual void restart_engine(const std::string& url) = 0;
};

}  // namespace quorix::shell
