#pragma once

#include <string_view>

namespace quorix::shell::gtk {

/// The hosting layer's message-channel shim: a frozen page global `ipc` whose only member
/// `postMessage` takes one string and posts it to the engine's `ipc` message handler.
/// The handler is captured when the document starts, so page code cannot redirect it.
inline constexpr std::string_view kIpcShimScript = R"js((function () {
  const handler = window.webkit.messageHandlers.ipc;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage(message) {
        handler.postMessage(String(message));
      },
    }),
  });
})();
)js";

}  // namespace quorix::shell::gtk
