#pragma once

#include "shell/backend.hpp"
#include "shell/message_intake.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// Reads one WebMessageReceived event, the posted value read whole and the URL of the
/// document that posted it (the runtime delivers the top document's messages only, with
/// its URL), and takes it in (take_in_posted_value) with `handler` and `run_in_page`. A
/// message the runtime gives no text or source for is dropped. Throws what those throw,
/// or when memory is exhausted. UI thread only.
void receive_web_message(webview2::ICoreWebView2WebMessageReceivedEventArgs* args, const MessageHandler& handler,
                         const RunInPage& run_in_page);

}  // namespace quorix::shell::win32
