#include "shell/offline/webview2_process_failure.hpp"

namespace quorix::shell::offline {

ProcessFailure process_failure(WebView2ProcessFailedKind kind) noexcept {
  switch (kind) {
    case WebView2ProcessFailedKind::browser_process_exited:
      return ProcessFailure::engine_ended;
    // A hung page is treated as an ended one: the runtime reports it only after some
    // seconds, and again while it stays hung, so there is no waiting left to offer.
    case WebView2ProcessFailedKind::render_process_exited:
    case WebView2ProcessFailedKind::render_process_unresponsive:
      return ProcessFailure::page_process_ended;
    default:
      return ProcessFailure::none;
  }
}

}  // namespace quorix::shell::offline
