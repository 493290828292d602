/*
 * Plays a browser engine without loading anything: calls append to one log, and navigations, shown
 * error pages and restarts also move the address kept. Two independent flags stand for the
 * ordinary timer and the process timer. Starting a timer sets its flag and stopping clears it; a
 * planned one runs out only when a caller elapses it, which passes the event on to `m_events`.
 */
#include "shell/headless/web_view.hpp"

namespace quorix::shell {
namespace {

/// Where a page shown from a string stands.
constexpr std::string_view kBlank = "about:blank";

}  // namespace

HeadlessWebView::HeadlessWebView(std::string_view start_url) : HeadlessWebView(start_url, Options{}) {}

// `m_options` is this object's own copy, because `pages_to_refuse` is counted down in it.
HeadlessWebView::HeadlessWebView(std::string_view start_url, Options options)
    : m_options(options), m_current_url(start_url), m_events(*this, start_url, options.language) {}

void HeadlessWebView::elapse_timer() {
  if (!m_timer_planned) return;
  // Cleared before the event goes out, so that a timer started again while the event is handled
  // stays planned.
  m_timer_planned = false;
  m_events.timer_elapsed();
}

void HeadlessWebView::elapse_process_timer() {
  if (!m_process_timer_planned) return;
  m_process_timer_planned = false;
  m_events.process_timer_elapsed();
}

void HeadlessWebView::navigate(const std::string& url) {
  m_calls.push_back("navigate " + url);
  m_current_url = url;
}

void HeadlessWebView::reload(Reload how) {
  m_calls.emplace_back(how == Reload::past_cache ? "reload past the cache" : "reload");
}

bool HeadlessWebView::show_error_page(const std::string& html, const std::string& failed_url) {
  // Stored before the refusal is decided, so the HTML of a refused page can be read too.
  m_last_page = html;
  // With `pages_to_refuse` at 1, the first call returns false and leaves the address alone, and
  // the second shows its page.
  if (m_options.pages_to_refuse > 0) {
    --m_options.pages_to_refuse;
    m_calls.push_back("refused page " + failed_url);
    return false;
  }
  m_calls.push_back("page " + failed_url);
  m_current_url = m_options.error_page_address == ErrorPageAddress::blank ? std::string(kBlank) : failed_url;
  return true;
}

void HeadlessWebView::start_timer(std::chrono::milliseconds delay) {
  m_calls.push_back("timer " + std::to_string(delay.count()));
  // A flag, not a count: starting twice still leaves a single timer to elapse.
  m_timer_planned = true;
}

void HeadlessWebView::stop_timer() {
  m_calls.emplace_back("stop timer");
  m_timer_planned = false;
}

}  // namespace quorix::shell

namespace quorix::shell {

void HeadlessWebView::start_process_timer(std::chrono::milliseconds delay) {
  m_calls.push_back("process timer " + std::to_string(delay.count()));
  m_process_timer_planned = true;
}

void HeadlessWebView::stop_process_timer() {
  m_calls.emplace_back("stop process timer");
  m_process_timer_planned = false;
}

void HeadlessWebView::offer_wait_or_reload(std::string_view question, std::string_view wait,
                                           std::string_view reload) {
  m_calls.push_back("offer " + std::string(question) + " / " + std::string(wait) + " / " + std::string(reload));
}

void HeadlessWebView::withdraw_offer() { m_calls.emplace_back("withdraw offer"); }

void HeadlessWebView::end_web_process() { m_calls.emplace_back("end web process"); }

void HeadlessWebView::restart_engine(const std::string& url) {
  m_calls.push_back("restart " + url);
  // Neither timer flag is touched, so a planned pause outlives the restart.
  m_current_url = url;
}

}  // namespace quorix::shell
