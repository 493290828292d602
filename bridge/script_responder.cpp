#include "bridge/script_responder.hpp"

#include "bridge/callback_script.hpp"

namespace quorix::bridge {
namespace {

/// Answers one call; every outcome is fire and forget, so a web view that has gone
/// away in the meantime is not an error here.
class ScriptReply {
 public:
  ScriptReply(ScriptReplyTarget target, EvaluateScript evaluate, ChannelHub& channels)
      : m_target(std::move(target)), m_evaluate(std::move(evaluate)), m_channels(channels) {}

  void operator()(Reply reply) const {
    if (auto* json = std::get_if<JsonReply>(&reply)) return json_success(*json);
    if (auto* bytes = std::get_if<BytesReply>(&reply)) return bytes_success(*bytes);
    failed(std::get<FailureReply>(reply));
  }

 private:
  // The reply is taken by reference and moved on only where it travels on.
  void json_success(JsonReply& json) const {
    if (m_target.may_stream && is_object_or_array(json.json)) return stream(std::move(json));
    evaluate(json_callback_script(m_target.callback, json.json));
  }

  void bytes_success(BytesReply& bytes) const {
    if (m_target.may_stream) return stream(std::move(bytes));
    evaluate(bytes_callback_script(m_target.callback, bytes.bytes));
  }

  void failed(const FailureReply& failure) const {
    evaluate(json_callback_script(m_target.error, failure_json(failure)));
  }

  void stream(ChannelMessage message) const {
    (void)m_channels.send_once(m_target.web_view, m_target.callback, std::move(message));
  }

  void evaluate(std::string script) const { (void)m_evaluate(m_target.web_view, std::move(script)); }

  ScriptReplyTarget m_target;
  EvaluateScript m_evaluate;
  ChannelHub& m_channels;
};

}  // namespace

Responder make_script_responder(ScriptReplyTarget target, EvaluateScript evaluate, ChannelHub& channels) {
  return Responder(ScriptReply(std::move(target), std::move(evaluate), channels));
}

}  // namespace quorix::bridge
