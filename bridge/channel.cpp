#include "bridge/channel.hpp"

#include <exception>
#include <iostream>

#include "bridge/callback_script.hpp"
#include "bridge/decimal.hpp"
#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

/// The value an indexed channel hands its callback wraps the message with its index:
/// "{ message: <value>, index: <i> }"; a one-shot channel hands the value alone.
class ChannelValue {
 public:
  explicit ChannelValue(std::optional<std::uint32_t> index) : m_index(index) {}
  void open(ScriptBuilder& script) const {
    if (m_index) script.text("{ message: ");
  }
  void close(ScriptBuilder& script) const {
    if (m_index) script.text(", index: ").number(*m_index).text(" }");
  }

 private:
  std::optional<std::uint32_t> m_index;
};

std::string inline_script(std::uint32_t id, const ChannelValue& value, const ChannelMessage& message) {
  ScriptBuilder script;
  open_callback(script, id);
  value.open(script);
  if (const auto* json = std::get_if<JsonReply>(&message)) {
    script.text(json->json);
  } else {
    script.text("new Uint8Array(").byte_array(std::get<BytesReply>(message).bytes).text(").buffer");
  }
  value.close(script);
  return close_callback(script).build();
}

/// One statement: fetch the queued message through the channel-fetch command, then hand
/// it (as `response`) to the callback; a failed fetch goes to the page console.
std::string fetch_script(std::uint32_t id, const ChannelValue& value, std::uint32_t data_id) {
  ScriptBuilder script;
  script.text("window.")
      .text(names::kBridgeGlobal)
      .text(".invoke('")
      .text(names::kChannelFetchCommand)
      .text("', null, {headers: {'")
      .text(names::kChannelIdHeader)
      .text("': '")
      .number(data_id)
      .text("'}}).then((response) => ");
  open_callback(script, id);
  value.open(script);
  script.text("response");
  value.close(script);
  close_callback(script);
  return script.text(").catch(console.error)").build();
}

bool travels_inline(const ChannelMessage& message) {
  if (const auto* json = std::get_if<JsonReply>(&message)) return json->json.size() < kInlineJsonLimit;
  return std::get<BytesReply>(message).bytes.size() < kInlineBytesLimit;
}

}  // namespace

ChannelHub::ChannelHub(EvaluateScript evaluate) : m_evaluate(std::move(evaluate)) {}

Channel ChannelHub::open(std::string web_view, std::uint32_t id) {
  return Channel(std::make_shared<Channel::State>(*this, std::move(web_view), id));
}

Expected<void> ChannelHub::send_once(std::string_view web_view, std::uint32_t id, ChannelMessage message) {
  return deliver(web_view, id, std::nullopt, std::move(message));
}

std::optional<ChannelMessage> ChannelHub::take(std::uint32_t data_id) {
  std::lock_guard lock(m_mutex);
  auto found = m_queue.find(data_id);
  if (found == m_queue.end()) return std::nullopt;
  auto message = std::move(found->second);
  m_queue.erase(found);
  return message;
}

Expected<void> ChannelHub::deliver(std::string_view web_view, std::uint32_t id, std::optional<std::uint32_t> index,
                                   ChannelMessage message) {
  const ChannelValue value(index);
  if (travels_inline(message)) return evaluate(web_view, inline_script(id, value, message));
  return evaluate(web_view, fetch_script(id, value, enqueue(std::move(message))));
}

Expected<void> ChannelHub::evaluate(std::string_view web_view, std::string script) const {
  return m_evaluate(web_view, std::move(script));
}

std::uint32_t ChannelHub::enqueue(ChannelMessage message) {
  // Unsigned arithmetic: the identifier wraps to 0 after 4294967295.
  const auto data_id = m_next_data_id.fetch_add(1, std::memory_order_relaxed);
  std::optional<ChannelMessage> replaced;
  {
    std::lock_guard lock(m_mutex);
    auto [slot, inserted] = m_queue.try_emplace(data_id, std::move(message));
    if (!inserted) {
      // Only after the identifier has wrapped: the unfetched message is dropped, outside
      // the lock.
      replaced = std::exchange(slot->second, std::move(message));
    }
  }
  return data_id;
}

Expected<void> Channel::send(ChannelMessage message) const {
  const auto index = m_state->sent.fetch_add(1, std::memory_order_relaxed);
  return m_state->hub.deliver(m_state->web_view, m_state->id, index, std::move(message));
}

Channel::State::~State() {
  // The end message is the channel's last: it carries the number of messages sent. A
  // destructor must not throw, and a web view that is gone needs no end message.
  try {
    ScriptBuilder script;
    open_callback(script, id);
    script.text("{ end: true, index: ").number(sent.load(std::memory_order_relaxed)).text(" }");
    (void)hub.evaluate(web_view, close_callback(script).build());
  } catch (const std::exception& failure) {
    std::cerr << "could not end channel " << id << ": " << failure.what() << std::endl;
  }
}

std::optional<std::uint32_t> parse_channel_argument(std::string_view text) noexcept {
  if (!text.starts_with(kChannelPrefix)) return std::nullopt;
  return parse_decimal_u32(text.substr(kChannelPrefix.size()));
}

}  // namespace quorix::bridge
