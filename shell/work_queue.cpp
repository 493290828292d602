#include "shell/work_queue.hpp"

#include <cassert>
#include <cstddef>

#include "base/diagnostic_log.hpp"

namespace quorix::shell {

void WorkQueue::post(std::function<void()> work) {
  bool wake = false;
  {
    const std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
    wake = claim_wake_up_locked();
  }
  // Outside the lock: a wake-up may take the system's own locks, or run the queue at once.
  if (wake) m_wake_up();
}

void WorkQueue::run(const QuitRequested& quit_requested) noexcept {
  assert(on_ui_thread());
  std::size_t queued = 0;
  {
    const std::lock_guard lock(m_mutex);
    queued = m_work.size();
    // From here a post wakes the loop again: what this run took is all it runs.
    m_wake_up_pending = false;
  }
  // Only this run takes work out, so the first `queued` items are the ones it found.
  for (; queued > 0; --queued) {
    if (quit_requested()) break;
    auto work = take_front();
    // A failure ends that work, never the loop: the work after it belongs to others (a
    // reply the page waits for, a request to finish).
    try {
      work();
    } catch (...) {
      log_current_failure("work posted to the UI thread failed");
    }
  }
  if (queued == 0) return;
  bool wake = false;
  {
    const std::lock_guard lock(m_mutex);
    wake = claim_wake_up_locked();
  }
  if (wake) m_wake_up();
}

bool WorkQueue::claim_wake_up_locked() noexcept {
  if (m_wake_up_pending) return false;
  m_wake_up_pending = true;
  return true;
}

std::function<void()> WorkQueue::take_front() {
  const std::lock_guard lock(m_mutex);
  auto work = std::move(m_work.front());
  m_work.pop_front();
  return work;
}

}  // namespace quorix::shell
