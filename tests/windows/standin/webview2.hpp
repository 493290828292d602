#pragma once
// The WebView2 interfaces exactly as the client declares them (shell/win32/webview2_abi.hpp),
// with one difference: every placeholder slot has a body, which reports the call as a
// fault. A call the client should never make then shows up in the test instead of landing
// on some other method. Every file of the stand-in includes the interfaces through here.

#include <windows.h>

namespace quorix::standin {

/// Reports a call through a placeholder slot (`method` is its full signature) and answers
/// E_NOTIMPL.
HRESULT unused_slot_called(const char* method) noexcept;

}  // namespace quorix::standin

#define QUORIX_WEBVIEW2_UNUSED \
  { return ::quorix::standin::unused_slot_called(__PRETTY_FUNCTION__); }
#include "shell/win32/webview2_abi.hpp"
// And the identifiers the stand-in's objects answer, declared on those same interfaces.
#include "shell/win32/webview2_interface_ids.hpp"
