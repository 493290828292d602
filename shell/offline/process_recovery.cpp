#include "shell/offline/process_recovery.hpp"

#include <utility>

#include "shell/offline/address.hpp"
#include "shell/offline/page.hpp"
#include "shell/offline/process_texts.hpp"

namespace quorix::shell::offline {

ProcessRecovery::ProcessRecovery(const url::Url& front_end, Language language, ProcessRecoveryView& view)
    : m_front_end(front_end), m_language(language), m_view(view), m_last_document(without_userinfo(front_end)) {}

void ProcessRecovery::process_ended(std::string_view shown_url, const std::optional<std::string>& outage_url) {
  // A planned reload keeps its address: the page that ended was the client's own.
  auto address = m_waiting == Waiting::reload ? m_address : return_address(shown_url, outage_url);
  if (m_waiting == Waiting::answer) m_view.withdraw_offer();
  const auto pause = plan(Waiting::reload, std::move(address));
  PageContent content{.language = m_language,
                      .address = m_address,
                      .retry_in = pause,
                      .sentence = process_texts(m_language).page_stopped};
  // A refused page changes nothing of the plan: the reload is what brings the page back.
  if (!m_view.show_page(offline_page_html(content), m_address)) {
    content.link = AddressLink::none;
    m_view.show_page(offline_page_html(content), m_address);
  }
}

void ProcessRecovery::engine_ended(std::string_view shown_url, const std::optional<std::string>& outage_url) {
  auto address = m_waiting == Waiting::restart ? m_address : return_address(shown_url, outage_url);
  // No web view is left to answer or to show a page in.
  if (m_waiting == Waiting::answer) m_view.withdraw_offer();
  plan(Waiting::restart, std::move(address));
}

std::string ProcessRecovery::return_address(std::string_view shown_url,
                                            const std::optional<std::string>& outage_url) const {
  if (outage_url) return *outage_url;
  if (const auto shown = url::Url::parse(shown_url); shown && same_origin(*shown, m_front_end)) {
    return without_userinfo(*shown);
  }
  return m_last_document;
}

std::chrono::seconds ProcessRecovery::plan(Waiting then, std::string address) {
  const auto pause = m_failures == 0 ? kFirstReloadPause : m_schedule.next();
  ++m_failures;
  m_address = std::move(address);
  wait(then, pause);
  return pause;
}

void ProcessRecovery::wait(Waiting then, std::chrono::milliseconds delay) {
  m_waiting = then;
  m_view.start_process_timer(delay);
}

void ProcessRecovery::document_shown(std::string_view url) {
  if (const auto shown = url::Url::parse(url); shown && same_origin(*shown, m_front_end)) {
    m_last_document = without_userinfo(*shown);
  }
  if (m_waiting == Waiting::unresponsive || m_waiting == Waiting::answer) return;
  // The page is back, by the planned load or by the user's own: the plan is done, and
  // the back-off ends once the page stays up.
  if (m_failures > 0) wait(Waiting::steady, kSteadyAfter);
}

void ProcessRecovery::responsiveness_changed(bool responsive) {
  if (!responsive) {
    // While a reload or restart is planned, the page shown is the client's own; a page
    // already waited for goes on being waited for.
    if (m_waiting == Waiting::nothing || m_waiting == Waiting::steady) wait(Waiting::unresponsive, kUnresponsiveGrace);
    return;
  }
  if (m_waiting == Waiting::answer) m_view.withdraw_offer();
  if (m_waiting == Waiting::unresponsive || m_waiting == Waiting::answer) {
    m_waiting = Waiting::nothing;
    m_view.stop_process_timer();
  }
}

void ProcessRecovery::answered(WaitOrReload choice) {
  if (m_waiting != Waiting::answer) return;
  if (choice == WaitOrReload::wait) {
    wait(Waiting::unresponsive, kUnresponsiveGrace);
    return;
  }
  // The engine reports the end, which then shows the client's page and reloads.
  m_waiting = Waiting::nothing;
  m_view.end_web_process();
}

void ProcessRecovery::timer_elapsed() {
  // The question stays until the user or the page answers it.
  if (m_waiting == Waiting::answer) return;
  switch (std::exchange(m_waiting, Waiting::nothing)) {
    case Waiting::reload:
      m_view.retry(m_address);
      break;
    case Waiting::restart:
      m_view.restart_engine(m_address);
      break;
    case Waiting::steady:
      m_failures = 0;
      m_schedule.reset();
      break;
    case Waiting::unresponsive: {
      m_waiting = Waiting::answer;
      const auto& texts = process_texts(m_language);
      m_view.offer_wait_or_reload(texts.not_answering, texts.wait, texts.reload);
      break;
    }
    case Waiting::answer:
    case Waiting::nothing:
      break;
  }
}

}  // namespace quorix::shell::offline
