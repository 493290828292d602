#include "shell/gtk/ui_queue.hpp"

#include <exception>
#include <iostream>

namespace quorix::shell::gtk {

UiQueue::UiQueue() : m_ui_thread(std::this_thread::get_id()) {}

UiQueue::~UiQueue() {
  std::lock_guard lock(m_mutex);
  if (m_source != 0) g_source_remove(m_source);
}

void UiQueue::post(std::function<void()> work) {
  std::lock_guard lock(m_mutex);
  m_work.push_back(std::move(work));
  // One idle source at a time: it takes everything queued when it runs.
  if (m_source == 0) m_source = g_idle_add(&UiQueue::drain, this);
}

gboolean UiQueue::drain(gpointer self) noexcept {
  // One item per dispatch, so a quit requested by one item ends the loop before the next.
  auto& queue = *static_cast<UiQueue*>(self);
  std::function<void()> work;
  bool more = false;
  {
    std::lock_guard lock(queue.m_mutex);
    work = std::move(queue.m_work.front());
    queue.m_work.pop_front();
    more = !queue.m_work.empty();
    if (!more) queue.m_source = 0;
  }
  try {
    work();
  } catch (const std::exception& failure) {
    std::cerr << "posted work failed: " << failure.what() << std::endl;
  } catch (...) {
    std::cerr << "posted work failed" << std::endl;
  }
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace quorix::shell::gtk
