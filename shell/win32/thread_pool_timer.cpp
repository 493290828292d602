#include "shell/win32/thread_pool_timer.hpp"

namespace quorix::shell::win32 {

ThreadPoolTimer::ThreadPoolTimer(PTP_TIMER_CALLBACK callback, void* context) noexcept
    : m_timer(CreateThreadpoolTimer(callback, context, nullptr)) {}

ThreadPoolTimer::~ThreadPoolTimer() { stop(); }

void ThreadPoolTimer::arm(LONGLONG delay_100ns) noexcept {
  const std::lock_guard lock(m_mutex);
  if (!m_timer) return;
  ULARGE_INTEGER relative;
  relative.QuadPart = static_cast<ULONGLONG>(-delay_100ns);
  FILETIME due{relative.LowPart, relative.HighPart};
  SetThreadpoolTimer(m_timer, &due, 0, 0);
}

void ThreadPoolTimer::stop() noexcept {
  PTP_TIMER timer;
  {
    // From here no arming reaches the timer: what the callback still running arms is
    // dropped, and the cancel below is the last word.
    const std::lock_guard lock(m_mutex);
    timer = m_timer;
    m_timer = nullptr;
  }
  if (!timer) return;
  SetThreadpoolTimer(timer, nullptr, 0, 0);
  WaitForThreadpoolTimerCallbacks(timer, TRUE);
  CloseThreadpoolTimer(timer);
}

}  // namespace quorix::shell::win32
