/*
 * Joins the returns asked for by large messages into one idle callback, with m_waiting as the
 * gate.
 */
#include "shell/freed_memory_return.hpp"

#include <utility>

namespace quorix::shell {

FreedMemoryReturn::FreedMemoryReturn(WhenIdle when_idle, std::function<void()> give_back)
    : m_when_idle(std::move(when_idle)), m_give_back(std::move(give_back)) {}

void FreedMemoryReturn::message_handled(std::size_t size) {
  if (size < kLargeMessage || m_waiting) return;
  m_waiting = true;
  m_when_idle([this] {
    // Cleared first, so that a throw from m_give_back cannot block later returns.
    m_waiting = false;
    m_give_back();
  });
}

}  // namespace quorix::shell
