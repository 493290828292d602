#include "shell/offline/recovery.hpp"

#include "shell/offline/address.hpp"

namespace quorix::shell::offline {

OfflineRecovery::OfflineRecovery(const url::Url& front_end, Language language, RecoveryView& view)
    : m_front_end(front_end), m_language(language), m_view(view) {}

bool OfflineRecovery::navigation_failed(std::string_view url, NavigationError error) {
  if (const auto why = classify(error)) {
    const auto failed = url::Url::parse(url);
    if (failed && same_origin(*failed, m_front_end)) return take_over(*failed, *why);
  }
  // The engine's own page says why this one failed, and no attempt of the client's can
  // change that: the outage is over. A cancel says nothing about the front end; it is
  // often the client's own attempt replacing the navigation.
  if (error != NavigationError::cancelled) end_outage();
  return false;
}

bool OfflineRecovery::take_over(const url::Url& failed, Unreachable why) {
  m_failed_url = without_userinfo(failed);
  const auto pause = m_schedule.next();
  if (!show_page({.language = m_language, .why = why, .address = *m_failed_url, .retry_in = pause})) {
    stop_trying();
    return false;
  }
  m_view.start_timer(pause);
  return true;
}

bool OfflineRecovery::show_page(PageContent content) {
  if (m_view.show_page(offline_page_html(content), *m_failed_url)) return true;
  // WebView2 refuses a page from a string beyond its size limit; the page without the
  // whole address is the smallest there is.
  content.link = AddressLink::none;
  return m_view.show_page(offline_page_html(content), *m_failed_url);
}

void OfflineRecovery::server_document_shown() { end_outage(); }

void OfflineRecovery::taken_over() { end_outage(); }

void OfflineRecovery::end_outage() {
  if (m_failed_url) stop_trying();
}

void OfflineRecovery::stop_trying() {
  m_failed_url.reset();
  m_schedule.reset();
  m_view.stop_timer();
}

void OfflineRecovery::network_available() {
  if (!m_failed_url) return;
  // The attempt replaces the planned one; if it fails, the next pause is planned anew.
  m_view.stop_timer();
  m_view.retry(*m_failed_url);
}

void OfflineRecovery::retry_due() {
  if (m_failed_url) m_view.retry(*m_failed_url);
}

}  // namespace quorix::shell::offline
