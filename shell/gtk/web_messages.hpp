#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>

#include "shell/backend.hpp"
#include "shell/message_intake.hpp"
#include "shell/own_view.hpp"

namespace quorix::shell::gtk {

/// The name the engine's message function is offered under, and the detail of the
/// content manager's "script-message-received" signal that delivers its messages.
inline constexpr const char* kMessageChannel = "ipc";

/// Adds the message relay to `content` (bridge::message_relay_script): the engine's
/// message function is offered in the relay's script world alone, where the relay runs
/// in the top document only, so no page script and no frame can post to the host but
/// through the top document's `ipc` global. The `ipc` shim must post through
/// bridge::relayed_post_expression(). Throws std::runtime_error when the engine refuses
/// the message function. UI thread.
void add_message_relay(WebKitUserContentManager* content);

/// Reads one message the relay posted, the string read in place and the URL of the
/// document that posted it, and takes it in (take_in_posted_value) with `handler` and
/// `run_in_page`. Returns the size of the string in bytes (0 for a value that is not
/// one); anything but the relay's form, and a message without `token` (one from a pop-up
/// the engine built from the web view's configuration), is dropped. Throws what those
/// throw, or when memory is exhausted. UI thread.
std::size_t receive_relayed_message(WebKitJavascriptResult* result, const OwnViewToken& token,
                                    const MessageHandler& handler, const RunInPage& run_in_page);

}  // namespace quorix::shell::gtk
