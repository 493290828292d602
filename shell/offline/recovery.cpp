#include "shell/offline/recovery.hpp"

#include "shell/offline/page.hpp"

namespace quorix::shell::offline {
namespace {

bool same_origin(const url::Url& a, const url::Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

}  // namespace

OfflineRecovery::OfflineRecovery(const url::Url& front_end, Language language, RecoveryView& view)
    : m_front_end(front_end), m_language(language), m_view(view) {}

bool OfflineRecovery::navigation_failed(std::string_view url, NavigationError error) {
  const auto why = classify(error);
  if (!why) return false;
  const auto failed = url::Url::parse(url);
  if (!failed || !same_origin(*failed, m_front_end)) return false;

  const auto pause = m_schedule.next();
  m_failed_url = failed->href();
  m_view.show_page(
      offline_page_html({.language = m_language, .why = *why, .address = *m_failed_url, .retry_in = pause}),
      *m_failed_url);
  m_view.start_timer(pause);
  return true;
}

void OfflineRecovery::server_document_shown() {
  if (!m_failed_url) return;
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
