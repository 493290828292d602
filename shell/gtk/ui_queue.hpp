#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quorix::shell::gtk {

/// Work handed to the GTK main loop from any thread, run there in post order. One idle
/// source drains the whole queue, so posted work keeps its order whichever thread posted
/// it; each dispatch runs one item. Constructed on the UI thread, which it records.
class UiQueue {
 public:
  UiQueue();
  /// Drops work not yet run and detaches from the main loop. UI thread.
  ~UiQueue();
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  /// Queues `work` to run on the UI thread after everything posted before it. Work that
  /// throws is reported on standard error and the queue goes on. Any thread; never blocks
  /// beyond a short lock.
  void post(std::function<void()> work);

  /// Whether the caller runs on the UI thread. Any thread.
  bool on_ui_thread() const noexcept { return std::this_thread::get_id() == m_ui_thread; }

 private:
  static gboolean drain(gpointer self) noexcept;

  std::thread::id m_ui_thread;
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_work;
  guint m_source = 0;
};

}  // namespace quorix::shell::gtk
