/*
 * Routes the engine's events to two recovery objects, one for navigations that fail and one for
 * processes that fail, and passes the calls these make back to the engine. When a process fails,
 * the address the first was trying is handed to the second, which takes over. Reload keys go
 * straight to the engine and work without either object.
 */
#include "shell/web_view.hpp"

#include "base/url.hpp"

namespace quorix::shell {

WebView::WebView(WebViewEngine& engine, std::string_view start_url, offline::Language language)
    : m_engine(engine) {
  // Both objects are made here or neither is. Other methods rely on that: they test one pointer
  // and then use the other as well.
  if (const auto front_end = url::Url::parse(start_url)) {
    // The base classes are private, so the conversion has to be made here, inside the class;
    // make_unique could not convert the web view itself.
    m_recovery =
        std::make_unique<offline::OfflineRecovery>(*front_end, language, static_cast<offline::RecoveryView&>(*this));
    m_process = std::make_unique<offline::ProcessRecovery>(*front_end, language,
                                                           static_cast<offline::ProcessRecoveryView&>(*this));
  }
}

void WebView::navigation_finished(bool from_server) {
  // A page loaded from a string stops here, so showing the client's own page does not count as
  // having reached the server.
  if (!from_server || !m_recovery) return;
  m_recovery->server_document_shown();
  m_process->document_shown(m_engine.current_url());
}

bool WebView::navigation_failed(std::string_view url, offline::NavigationError error) {
  return m_recovery && m_recovery->navigation_failed(url, error);
}

void WebView::network_available() {
  if (m_recovery) m_recovery->network_available();
}

void WebView::timer_elapsed() {
  if (m_recovery) m_recovery->retry_due();
}

bool WebView::key_unhandled(Key key, KeyModifiers modifiers) {
  const auto reload = reload_for_key(key, modifiers);
  if (!reload) return false;
  m_engine.reload(*reload);
  return true;
}

void WebView::process_failed(offline::ProcessFailure failure) {
  if (!m_process || failure == offline::ProcessFailure::none) return;
  // Every failure other than the whole engine's end is handled as the end of the page's process.
  if (failure == offline::ProcessFailure::engine_ended) {
    m_process->engine_ended(m_engine.current_url(), take_outage());
  } else {
    m_process->process_ended(m_engine.current_url(), take_outage());
  }
}

std::optional<std::string> WebView::take_outage() {
  // The address is read before the outage recovery is told that it has been taken over. The
  // pointer needs no test, because process_failed has already found m_process set.
  auto failed = m_recovery->failed_url();
  m_recovery->taken_over();
  return failed;
}

void WebView::responsiveness_changed(bool responsive) {
  if (m_process) m_process->responsiveness_changed(responsive);
}

void WebView::offer_answered(offline::WaitOrReload choice) {
  if (m_process) m_process->answered(choice);
}

void WebView::process_timer_elapsed() {
  if (m_process) m_process->timer_elapsed();
}

bool WebView::show_page(const std::string& html, const std::string& failed_url) {
  return m_engine.show_error_page(html, failed_url);
}

void WebView::retry(const std::string& url) {
  // Where the page already stands at the address (an engine's substitute page keeps
  // it), only a reload loads a "#/route" part again rather than scrolling to it.
  if (m_engine.current_url() == url) {
    m_engine.reload(Reload::normal);
  } else {
    m_engine.navigate(url);
  }
}

void WebView::start_timer(std::chrono::milliseconds delay) { m_engine.start_timer(delay); }

void WebView::stop_timer() { m_engine.stop_timer(); }

}  // namespace quorix::shell

namespace quorix::shell {

void WebView::start_process_timer(std::chrono::milliseconds delay) { m_engine.start_process_timer(delay); }

void WebView::stop_process_timer() { m_engine.stop_process_timer(); }

void WebView::offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) {
  m_engine.offer_wait_or_reload(question, wait, reload);
}

void WebView::withdraw_offer() { m_engine.withdraw_offer(); }

void WebView::end_web_process() { m_engine.end_web_process(); }

void WebView::restart_engine(const std::string& url) { m_engine.restart_engine(url); }

}  // namespace quorix::shell
