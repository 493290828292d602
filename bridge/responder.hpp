#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "bridge/invoke_request.hpp"

namespace quorix::bridge {

/// Hands a call's one reply back to its transport. The transport's reply function sits
/// in a lock-guarded slot; the first reply takes it out under the lock and uses it, so
/// the reply may come from any thread and a second reply finds the slot empty and is
/// ignored. Copies share the slot.
class Responder {
 public:
  using ReplyFunction = std::function<void(Reply)>;

  explicit Responder(ReplyFunction reply) : m_slot(std::make_shared<Slot>(std::move(reply))) {}

  /// Delivers `reply` if no reply was delivered yet. Any thread. Returns whether it was.
  bool respond(Reply reply) const {
    ReplyFunction taken;
    {
      std::lock_guard lock(m_slot->mutex);
      taken = std::move(m_slot->reply);
      m_slot->reply = nullptr;
    }
    if (!taken) return false;
    taken(std::move(reply));
    return true;
  }

  /// Empties the slot without replying (a call dropped for a wrong invoke key). Any thread.
  void release() const {
    ReplyFunction dropped;
    std::lock_guard lock(m_slot->mutex);
    dropped.swap(m_slot->reply);
  }

 private:
  struct Slot {
    explicit Slot(ReplyFunction function) : reply(std::move(function)) {}
    std::mutex mutex;
    ReplyFunction reply;
  };
  std::shared_ptr<Slot> m_slot;
};

}  // namespace quorix::bridge
