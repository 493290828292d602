#pragma once

#include <cstddef>
#include <string_view>

#include "bridge/callback_script.hpp"
#include "bridge/channel.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/invoke_request.hpp"
#include "base/expected.hpp"

namespace quorix::bridge {

/// One page call as the web-message transport carries it: a JSON object with "cmd",
/// "callback", "error", "payload", optional "options" ({"headers": {...},
/// "customProtocolIpcBlocked": bool}) and the invoke-key field.
struct WebMessage {
  /// The call, with the payload as its JSON body and the posting document's URL as the
  /// place it comes from.
  InvokeRequest call;
  /// Set by a page that has given up the custom-protocol transport.
  bool custom_protocol_blocked = false;
};

/// Reads a string posted by the document at `document_url` as a web message. Fails with
/// a message for the page's console when the text is not JSON (the JSON reader's
/// message), a required member is missing or has the wrong type, an options header is
/// not a valid HTTP header ("invalid header `<name>` `<value>`"), or, checked last, the
/// document's URL does not parse. Any thread.
Expected<WebMessage> read_web_message(std::string_view text, std::string_view document_url);

/// The longest problem text, in bytes, that the console report of an unreadable message
/// quotes: a parse error quotes the text it stopped in, which may be most of a huge
/// message.
inline constexpr std::size_t kReportLimit = 512;

/// The web-message channel of one web view: every call posted through the page's `ipc`
/// global enters here and is dispatched with a responder that answers by script.
class WebMessageEndpoint {
 public:
  /// `dispatcher` and `channels` must outlive the endpoint; `source` names the owning
  /// web view, in which `evaluate` runs the reply scripts.
  WebMessageEndpoint(const Dispatcher& dispatcher, CallSource source, WebViewAlive alive, EvaluateScript evaluate,
                     ChannelHub& channels);

  /// Handles one posted string from the document at `document_url`. A message for a web
  /// view that is gone is dropped; an unreadable one is reported with "console.error"
  /// in the page and gets no reply. A failure inside the host while handling it (a fault
  /// in a command, memory exhausted) is reported with one "console.error" of "internal
  /// error" in the page and one line on the diagnostic log. UI thread; never blocks,
  /// never throws.
  void handle(std::string_view message, std::string_view document_url) const noexcept;

 private:
  void handle_message(std::string_view message, std::string_view document_url) const;
  void report(std::string_view problem) const;

  const Dispatcher& m_dispatcher;
  CallSource m_source;
  WebViewAlive m_alive;
  EvaluateScript m_evaluate;
  ChannelHub& m_channels;
};

}  // namespace quorix::bridge
