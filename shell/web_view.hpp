#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/offline/navigation_error.hpp"
#include "shell/offline/process_recovery.hpp"
#include "shell/offline/recovery.hpp"
#include "shell/offline/texts.hpp"
#include "shell/reload_keys.hpp"
#include "shell/web_view_engine.hpp"

namespace quorix::shell {

/// What one web view does about its engine's events, the same on every engine: the
/// client's own page while the front end cannot be reached (offline/recovery.hpp), and
/// the reload keys (reload_keys.hpp). The backend's web view owns one, reports the
/// engine's events to it, and offers the engine's calls through `WebViewEngine`. UI
/// thread only.
class WebView final : private offline::RecoveryView, private offline::ProcessRecoveryView {
 public:
  /// `engine` must outlive the web view, and drop a planned timer report when it goes. `start_url` is the address the web view loads
  /// first, whose origin is the front end's; when it is not an address the client's page
  /// can stand in for, every failure is left to the engine. `language` is the one the
  /// client's page is written in.
  WebView(WebViewEngine& engine, std::string_view start_url, offline::Language language);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  /// The main frame shows a new document; `from_server` tells whether a server sent it
  /// (whatever its HTTP status), rather than the client or the engine from a string.
  void navigation_finished(bool from_server);
  /// The main frame's navigation to `url` failed with `error`. Returns whether the
  /// client's page stands in, in which case the engine must not show its own error page.
  bool navigation_failed(std::string_view url, offline::NavigationError error);
  /// The system reports that the network is available again.
  void network_available();
  /// The pause asked for by `WebViewEngine::start_timer` is over.
  void timer_elapsed();
  /// The page left `key` with `modifiers` unhandled. Returns whether the web view took
  /// it; a key it did not take goes on as the engine would send it.
  bool key_unhandled(Key key, KeyModifiers modifiers);

  /// One of the engine's processes failed (offline/process_recovery.hpp): the page's
  /// (crashed, killed, out of memory, ended on purpose, or hung for good), or the whole
  /// engine's, after which the web view is unusable until `restart_engine`.
  void process_failed(offline::ProcessFailure failure);
  /// The engine says whether the page answers.
  void responsiveness_changed(bool responsive);
  /// The user answered the dialog of `WebViewEngine::offer_wait_or_reload`.
  void offer_answered(offline::WaitOrReload choice);
  /// The pause asked for by `WebViewEngine::start_process_timer` is over.
  void process_timer_elapsed();

 private:
  bool show_page(const std::string& html, const std::string& failed_url) override;
  void retry(const std::string& url) override;
  void start_timer(std::chrono::milliseconds delay) override;
  void stop_timer() override;
  void start_process_timer(std::chrono::milliseconds delay) override;
  void stop_process_timer() override;
  void offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) override;
  void withdraw_offer() override;
  void end_web_process() override;
  void restart_engine(const std::string& url) override;
  /// The address the outage recovery tries, which it then leaves to the process recovery.
  std::optional<std::string> take_outage();

  WebViewEngine& m_engine;
  /// None when the start URL is not one the client's page can stand in for.
  std::unique_ptr<offline::OfflineRecovery> m_recovery;
  /// None when the start URL is not one the client's page can stand in for.
  std::unique_ptr<offline::ProcessRecovery> m_process;
};

}  // namespace quorix::shell
