#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorix {

/// The asynchronous task runtime of the page bridge: a fixed set of worker threads on
/// which commands finish work that must not run on the UI thread. A command spawns its
/// work here and answers its responder from the worker.
///
/// Thread rules: `spawn` from any thread. Destruction (by the owner, on the thread that
/// built it) lets the tasks that are running finish, drops the ones still queued, and
/// joins every worker; no task may destroy its own pool.
class TaskPool {
 public:
  /// Starts `workers` threads (at least one).
  explicit TaskPool(std::size_t workers);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  /// Queues `task` to run on a worker, after the tasks queued before it have started.
  /// A task that throws has its failure written to standard error; the worker goes on.
  /// Any thread; never blocks on running tasks.
  void spawn(std::function<void()> task);

  /// The number of worker threads.
  std::size_t size() const noexcept { return m_workers.size(); }

 private:
  void work();

  std::mutex m_mutex;
  std::condition_variable m_task_ready;
  std::deque<std::function<void()>> m_tasks;
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};

/// The worker count the host uses: one per hardware thread, at least two and at most
/// eight (bridge commands wait on I/O far more than they compute).
std::size_t default_worker_count() noexcept;

}  // namespace quorix
