#include "shell/web_view.hpp"

#include "base/url.hpp"

namespace quorix::shell {

WebView::WebView(WebViewEngine& engine, std::string_view start_url, offline::Language language)
    : m_engine(engine) {
  if (const auto front_end = url::Url::parse(start_url)) {
    m_recovery =
        std::make_unique<offline::OfflineRecovery>(*front_end, language, static_cast<offline::RecoveryView&>(*this));
  }
}

void WebView::navigation_finished(bool from_server) {
  if (m_recovery && from_server) m_recovery->server_document_shown();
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
