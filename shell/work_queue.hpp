#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quorix::shell {

/// The work posted to a run loop's UI thread, kept the same way by every backend: one
/// queue in post order whichever thread posts, and at most one wake-up of the loop on its
/// way, so however much is posted the system's own queue holds one entry for it. The
/// backend supplies only the wake-up (a window message, an idle source, a condition
/// variable); its loop answers each wake-up by calling `run` on the UI thread.
class WorkQueue {
 public:
  /// Tells the loop that work is waiting. Called from any thread, never under the
  /// queue's lock, and not again until `run` has begun; it must not throw, and must lead
  /// to a call of `run` (a wake-up the system refuses is the backend's to retry).
  using WakeUp = std::function<void()>;
  /// Whether the loop has been asked to quit. UI thread; must not throw.
  using QuitRequested = std::function<bool()>;

  /// Records the calling thread as the UI thread.
  explicit WorkQueue(WakeUp wake_up) : m_wake_up(std::move(wake_up)), m_ui_thread(std::this_thread::get_id()) {}
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  /// Queues `work` to run on the UI thread after everything queued before it. Any
  /// thread; never blocks beyond a short lock. Throws only when memory runs out, and then
  /// queues nothing.
  void post(std::function<void()> work);

  /// Runs the work that was queued when it began, in post order: work posted meanwhile
  /// waits for the next wake-up, so the loop's own events get their turn in between.
  /// Work that throws is written to the diagnostic log, and the work after it still runs.
  /// Once `quit_requested` says so, nothing more runs: the rest stays queued, first in
  /// line, and wakes the loop's next run. UI thread; never throws.
  void run(const QuitRequested& quit_requested) noexcept;

  /// Whether the caller runs on the UI thread. Any thread.
  bool on_ui_thread() const noexcept { return std::this_thread::get_id() == m_ui_thread; }

 private:
  /// Takes the pending state for a wake-up; true when the caller is to send it.
  bool claim_wake_up_locked() noexcept;
  std::function<void()> take_front();

  WakeUp m_wake_up;
  std::thread::id m_ui_thread;
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_work;
  /// A wake-up is on its way and no run has begun since: a post adds none of its own.
  bool m_wake_up_pending = false;
};

}  // namespace quorix::shell
