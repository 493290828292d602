#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "shell/offline/navigation_error.hpp"
#include "shell/offline/page.hpp"
#include "shell/offline/retry_schedule.hpp"
#include "shell/offline/texts.hpp"
#include "base/url.hpp"

namespace quorix::shell::offline {

/// What the recovery asks of its web view and run loop. Implemented by the portable web
/// view (shell/web_view.hpp) with its engine's calls; called on the UI thread only.
class RecoveryView {
 public:
  virtual ~RecoveryView() = default;
  /// Shows `html` in the main frame in place of the engine's own error page, keeping
  /// `failed_url` as the page's address where the engine can. Returns false when the
  /// engine refused the page, which then is not shown.
  virtual bool show_page(const std::string& html, const std::string& failed_url) = 0;
  /// Navigates the main frame to `url` again: a reload when the page already stands at
  /// that address (so a "#/route" part is loaded, not scrolled to), a navigation otherwise.
  virtual void retry(const std::string& url) = 0;
  /// Calls `OfflineRecovery::retry_due` once `delay` has passed, in place of any call
  /// planned before.
  virtual void start_timer(std::chrono::milliseconds delay) = 0;
  /// Cancels the planned call, if any.
  virtual void stop_timer() = 0;
};

/// What the client does when the front end cannot be reached: it shows its own page
/// (page.hpp) in place of the engine's, and tries the address that failed again, after
/// growing pauses (retry_schedule.hpp), at once when the system reports the network back,
/// and whenever the user asks from the page. Only main-frame navigations to the front
/// end's origin that fail for a network reason are taken over; everything else stays the
/// engine's. The address shown and tried again is the failed one without its user name
/// and password. Attempts are planned only while the page is shown: where the engine
/// refuses it (and then the smallest page too), the engine's own error page stays and
/// nothing is tried by itself. Browsing data is never touched. UI thread only.
class OfflineRecovery {
 public:
  /// `front_end` is the web view's start URL, whose origin is the front end's; `view`
  /// must outlive the recovery.
  OfflineRecovery(const url::Url& front_end, Language language, RecoveryView& view);

  /// The main frame's navigation to `url` failed with `error`. For a network failure at
  /// the front end's origin, shows the client's page and plans the next attempt; returns
  /// whether the page is shown, in which case the engine must not show its own error page.
  /// Any other failure but a cancel ends an outage as a server's document does: the
  /// engine's own error page stands, and there is nothing left to try.
  bool navigation_failed(std::string_view url, NavigationError error);

  /// The main frame shows a document that came from a server (whatever its HTTP status):
  /// the front end is back, or the user went elsewhere. Stops trying, and the next outage
  /// starts again with the shortest pause. Not for the client's own page, which has none.
  void server_document_shown();

  /// Another recovery of the client's (process_recovery.hpp) takes the main frame over:
  /// stops trying, and the next outage starts again with the shortest pause.
  void taken_over();

  /// The system reports that the network is available again: tries at once while the
  /// client's page is shown.
  void network_available();

  /// The planned pause is over: tries again while the client's page is shown.
  void retry_due();

  /// The address being tried again, while the client's page is shown.
  const std::optional<std::string>& failed_url() const noexcept { return m_failed_url; }

 private:
  bool take_over(const url::Url& failed, Unreachable why);
  bool show_page(PageContent content);
  void end_outage();
  void stop_trying();

  url::Url m_front_end;
  Language m_language;
  RecoveryView& m_view;
  RetrySchedule m_schedule;
  std::optional<std::string> m_failed_url;
};

}  // namespace quorix::shell::offline
