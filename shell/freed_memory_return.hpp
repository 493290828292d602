#pragma once

#include <cstddef>
#include <functional>

namespace quorix::shell {

/// Hands the heap memory that large web messages leave behind back to the system, once
/// the run loop is idle. After a large block is freed, the C library serves later blocks
/// up to its size from its heap rather than from mappings of their own, and keeps what
/// is freed there: a page's burst of large messages would leave tens of mebibytes with
/// the process. One return after the burst, when nothing else waits, costs one pass over
/// the heap; small messages, the usual ones, never cost one. UI thread only.
class FreedMemoryReturn {
 public:
  /// Has the run loop call `work` once, when it is idle.
  using WhenIdle = std::function<void(std::function<void()> work)>;

  /// Web messages from this size on are followed by a return.
  static constexpr std::size_t kLargeMessage = 1024 * 1024;

  /// `when_idle` and `give_back` (which returns the freed heap memory to the system) are
  /// the backend's. The backend must drop work it was handed but has not run before this
  /// object is destroyed.
  FreedMemoryReturn(WhenIdle when_idle, std::function<void()> give_back);

  /// A web message of `size` bytes has been handled. After a large one a return waits for
  /// the loop to be idle; one waiting return serves every message before it.
  void message_handled(std::size_t size);

 private:
  WhenIdle m_when_idle;
  std::function<void()> m_give_back;
  bool m_waiting = false;
};

}  // namespace quorix::shell
