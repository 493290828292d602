#pragma once

#include "shell/offline/process_recovery.hpp"

namespace quorix::shell::offline {

/// COREWEBVIEW2_PROCESS_FAILED_KIND: which of WebView2's processes failed. The Windows
/// backend's declaration of the runtime's interface uses this enum, and
/// tests/shell/win32/webview2_abi_layout_test.py holds its values against the runtime's.
/// A later runtime may report values not named here.
enum class WebView2ProcessFailedKind : int {
  browser_process_exited = 0,
  render_process_exited = 1,
  render_process_unresponsive = 2,
  frame_render_process_exited = 3,
  utility_process_exited = 4,
  sandbox_helper_process_exited = 5,
  gpu_process_exited = 6,
  ppapi_plugin_process_exited = 7,
  ppapi_broker_process_exited = 8,
  unknown_process_exited = 9,
};

/// What WebView2's report of a process failed with `kind` means.
ProcessFailure process_failure(WebView2ProcessFailedKind kind) noexcept;

}  // namespace quorix::shell::offline
