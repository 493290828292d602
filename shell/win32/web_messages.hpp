#pragma once

#include <optional>
#include <string>

#include "shell/backend.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// Reads one WebMessageReceived event: hands the string the page posted, read whole, and
/// the URL of the document that posted it to `handler`. Returns the script that reports a
/// posted value that is not a string in the page's console (it is no call, and no handler
/// sees it), else nullopt. A message the runtime gives no text or source for is dropped.
/// Throws what the handler throws, or when memory is exhausted. UI thread only.
std::optional<std::string> receive_web_message(webview2::ICoreWebView2WebMessageReceivedEventArgs* args,
                                               const MessageHandler& handler);

}  // namespace quorix::shell::win32
