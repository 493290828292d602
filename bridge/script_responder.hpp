#pragma once

#include <cstdint>
#include <string>

#include "bridge/callback_script.hpp"
#include "bridge/channel.hpp"
#include "bridge/responder.hpp"

namespace quorix::bridge {

/// Where the reply to a web-message call goes.
struct ScriptReplyTarget {
  /// The label of the web view that posted the call.
  std::string web_view;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  /// Whether a success may travel through a one-shot channel: true unless the call is
  /// the channel-fetch command or the page has given up the custom protocol.
  bool may_stream = false;
};

/// A responder that answers a web-message call with callback-runner scripts evaluated
/// through `evaluate`:
/// - a failure runs the error callback with the failure value's JSON text (or, when the
///   value cannot be written as JSON, with the writer's message as a JSON string);
/// - bytes go through a one-shot channel when the call may stream, else inline as a
///   JSON array of numbers;
/// - JSON goes through a one-shot channel when the call may stream and the text is an
///   object or array, else inline.
/// The reply may come from any thread; the scripts run on the UI thread in the order
/// queued. A web view that is gone by then gets nothing. `channels` must outlive the
/// responder.
Responder make_script_responder(ScriptReplyTarget target, EvaluateScript evaluate, ChannelHub& channels);

}  // namespace quorix::bridge
