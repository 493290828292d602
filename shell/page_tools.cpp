/*
 * Turns unhandled keys, find bar input and new-window requests into calls on the engine. Two
 * pieces of state steer finding: whether the bar is shown and the text last typed, which outlives
 * closing the bar. Match counts come back separately from the engine and are shown only while both
 * still apply.
 */
#include "shell/page_tools.hpp"

#include <utility>

#include "shell/page_tool_texts.hpp"

namespace quorix::shell {

PageTools::PageTools(PageToolsEngine& engine, WebViewSettings settings, offline::Language language)
    : m_engine(engine), m_settings(std::move(settings)), m_language(language) {}

bool PageTools::key_unhandled(Key key, KeyModifiers modifiers) {
  const auto tool = page_tool_for_key(key, modifiers);
  if (!tool) return false;
  switch (*tool) {
    case PageToolKey::print:
      m_engine.print();
      break;
    case PageToolKey::find:
      open_find_bar();
      break;
    case PageToolKey::find_next:
    case PageToolKey::find_previous:
      // With the bar closed, the key opens it, which goes to the first match.
      if (m_find_bar_shown) {
        find_step(*tool == PageToolKey::find_next ? FindStep::next : FindStep::previous);
      } else {
        open_find_bar();
      }
      break;
  }
  return true;
}

bool PageTools::find_bar_key(Key key, KeyModifiers modifiers) {
  const auto action = find_bar_action_for_key(key, modifiers);
  // Keys the bar has no use for get a second chance as page tools, so Ctrl+P still prints while
  // the entry has the keyboard.
  if (!action) return key_unhandled(key, modifiers);
  switch (*action) {
    case FindBarKey::next:
      find_step(FindStep::next);
      break;
    case FindBarKey::previous:
      find_step(FindStep::previous);
      break;
    case FindBarKey::close:
      close_find_bar();
      break;
  }
  return true;
}

void PageTools::find_text_changed(std::string_view text) {
  m_find_text = text;
  if (m_find_text.empty()) {
    // Empty text is never searched for; the old highlights and the old count are cleared instead.
    m_engine.stop_finding();
    m_engine.show_find_status({});
  } else {
    m_engine.find(m_find_text);
  }
}

void PageTools::find_step(FindStep step) {
  if (!m_find_text.empty()) m_engine.find_step(step);
}

void PageTools::close_find_bar() {
  if (!m_find_bar_shown) return;
  // Cleared before the engine calls, so a count reported from inside them is already ignored.
  m_find_bar_shown = false;
  m_engine.stop_finding();
  m_engine.hide_find_bar();
}

void PageTools::matches_counted(std::size_t count) {
  // A count that arrives after the bar closed or its text was cleared is of a find that
  // no longer shows.
  if (m_find_bar_shown && !m_find_text.empty()) m_engine.show_find_status(match_count_text(count, m_language));
}

bool PageTools::new_window_requested(std::string_view url, std::size_t popups_open) {
  const auto plan = plan_popup(url, popups_open, m_settings);
  // Without a plan the engine is not called and the request is refused.
  return plan && m_engine.open_popup(*plan);
}

void PageTools::open_find_bar() {
  const bool was_shown = std::exchange(m_find_bar_shown, true);
  m_engine.show_find_bar();
  // Only a bar that was closed searches again; repeating the find in an open one would throw the
  // user back to the first match.
  if (!was_shown && !m_find_text.empty()) m_engine.find(m_find_text);
}

}  // namespace quorix::shell
