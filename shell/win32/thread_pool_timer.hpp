#pragma once

#include <windows.h>

#include <mutex>

namespace quorix::shell::win32 {

/// A thread-pool timer whose stop is final. A timer can be armed from any thread and
/// from its own callback, so stopping it only by cancelling and waiting lets an arming
/// that runs meanwhile set it again, to fire after its owner is gone: here arming and
/// stopping are serialised, and no arming after `stop` takes effect.
class ThreadPoolTimer {
 public:
  /// `callback` runs on a pool thread with `context` once per arming. Fails (false) when
  /// the system has no timer to give.
  ThreadPoolTimer(PTP_TIMER_CALLBACK callback, void* context) noexcept;
  /// Stops the timer.
  ~ThreadPoolTimer();
  ThreadPoolTimer(const ThreadPoolTimer&) = delete;
  ThreadPoolTimer& operator=(const ThreadPoolTimer&) = delete;

  explicit operator bool() const noexcept { return m_timer != nullptr; }

  /// Runs the callback once after `delay_100ns` (units of 100 ns), unless stopped. Any
  /// thread, the callback's own included.
  void arm(LONGLONG delay_100ns) noexcept;
  /// Cancels a pending run, waits for a run in progress and closes the timer. Not from
  /// the callback itself.
  void stop() noexcept;

 private:
  std::mutex m_mutex;
  PTP_TIMER m_timer;
};

}  // namespace quorix::shell::win32
