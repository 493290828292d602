#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "bridge/callback_script.hpp"
#include "bridge/invoke_request.hpp"

namespace quorix::bridge {

/// One message sent through a channel: a JSON text or bytes, the two success forms of
/// a reply.
using ChannelMessage = std::variant<JsonReply, BytesReply>;

/// Messages shorter than these travel inline in a script; longer ones are queued and
/// fetched by the page through the invoke endpoint, so they reach it as an HTTP body.
inline constexpr std::size_t kInlineJsonLimit = 8192;
inline constexpr std::size_t kInlineBytesLimit = 1024;

class Channel;

/// The host-wide channel state: the data queue that holds large messages until the
/// page fetches them, and the data-identifier counter (starting at 0, wrapping). Lives
/// from start to exit and must outlive every channel. Any thread: the queue's lock is
/// held for one insertion or one removal only; the counter is atomic.
class ChannelHub {
 public:
  explicit ChannelHub(EvaluateScript evaluate);

  /// An indexed channel to the callback `id` of the web view `web_view`.
  Channel open(std::string web_view, std::uint32_t id);

  /// Sends `message` as the single message of a one-shot channel: no index, no end.
  /// Fails when the web view is gone.
  Expected<void> send_once(std::string_view web_view, std::uint32_t id, ChannelMessage message);

  /// Removes and returns the message queued under `data_id`; nullopt when none is.
  std::optional<ChannelMessage> take(std::uint32_t data_id);

 private:
  friend class Channel;

  /// Delivers `message` inline or by fetch; `index` is set for indexed channels.
  Expected<void> deliver(std::string_view web_view, std::uint32_t id, std::optional<std::uint32_t> index,
                         ChannelMessage message);
  Expected<void> evaluate(std::string_view web_view, std::string script) const;
  /// Stores `message` under the next data identifier, which it returns.
  std::uint32_t enqueue(ChannelMessage message);

  EvaluateScript m_evaluate;
  std::atomic<std::uint32_t> m_next_data_id{0};
  std::mutex m_mutex;
  std::unordered_map<std::uint32_t, ChannelMessage> m_queue;
};

/// A channel made from a channel argument: messages to one page callback, each with its
/// index. Copies share one counter; when the last copy is released the channel sends
/// its end message, carrying the number of messages sent. Any thread.
class Channel {
 public:
  std::uint32_t id() const noexcept { return m_state->id; }

  /// Sends `message` with the next index. Fails when the web view is gone; the index is
  /// used up either way.
  Expected<void> send(ChannelMessage message) const;

 private:
  friend class ChannelHub;
  struct State {
    State(ChannelHub& owner, std::string label, std::uint32_t callback)
        : hub(owner), web_view(std::move(label)), id(callback) {}
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    ChannelHub& hub;
    std::string web_view;
    std::uint32_t id;
    std::atomic<std::uint32_t> sent{0};
  };

  explicit Channel(std::shared_ptr<State> state) : m_state(std::move(state)) {}

  std::shared_ptr<State> m_state;
};

/// Reads a channel argument: "__CHANNEL__:" and the channel identifier in decimal (one
/// optional "+", at most 4294967295). nullopt for any other text.
std::optional<std::uint32_t> parse_channel_argument(std::string_view text) noexcept;

}  // namespace quorix::bridge
