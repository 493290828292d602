#include "base/task_pool.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

namespace quorix {

TaskPool::TaskPool(std::size_t workers) {
  m_workers.reserve(std::max<std::size_t>(workers, 1));
  for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) m_workers.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    dropped.swap(m_tasks);
  }
  m_task_ready.notify_all();
  for (auto& worker : m_workers) worker.join();
  // `dropped` goes last, outside the lock: a dropped task's captures (responders,
  // channels) may do work of their own when they are destroyed.
}

void TaskPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_tasks.push_back(std::move(task));
  }
  m_task_ready.notify_one();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(m_mutex);
      m_task_ready.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
      if (m_stopping) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    // A worker must outlive every task it runs: a failure ends the task, not the worker.
    try {
      task();
    } catch (const std::exception& failure) {
      std::cerr << "a bridge task failed: " << failure.what() << std::endl;
    } catch (...) {
      std::cerr << "a bridge task failed" << std::endl;
    }
  }
}

std::size_t default_worker_count() noexcept {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

}  // namespace quorix
