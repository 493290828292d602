/*
 * Stands in for a page tools engine by appending a line of text to one shared list for each call.
 * Events reported to `m_events` can come back as these calls, since it is built with this object
 * as its engine.
 */
#include "shell/headless/page_tools.hpp"

#include <utility>

namespace quorix::shell {

// Only `settings` is moved from, so `language` can still be read after it.
HeadlessPageTools::HeadlessPageTools(Options options)
    : m_popups_open(options.popups_open), m_events(*this, std::move(options.settings), options.language) {}

void HeadlessPageTools::print() { m_calls.emplace_back("print"); }

bool HeadlessPageTools::open_popup(const PopupPlan& plan) {
  if (!m_popups_open) {
    // A refused plan leaves its address in the call list but is not kept in `m_popups`.
    m_calls.push_back("refused popup " + plan.url);
    return false;
  }
  m_calls.push_back("popup " + plan.url);
  m_popups.push_back(plan);
  return true;
}

void HeadlessPageTools::show_find_bar() { m_calls.emplace_back("show find bar"); }

void HeadlessPageTools::hide_find_bar() { m_calls.emplace_back("hide find bar"); }

void HeadlessPageTools::find(const std::string& text) { m_calls.push_back("find " + text); }

void HeadlessPageTools::find_step(FindStep step) {
  m_calls.emplace_back(step == FindStep::next ? "find next" : "find previous");
}

void HeadlessPageTools::stop_finding() { m_calls.emplace_back("stop finding"); }

void HeadlessPageTools::show_find_status(const std::string& text) { m_calls.push_back("status " + text); }

}  // namespace quorix::shell
