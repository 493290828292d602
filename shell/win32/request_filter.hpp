#pragma once

#include <windows.h>

#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// Has the runtime raise WebResourceRequested for every request whose URL matches
/// `uri` (`*` standing for any run of characters). Where the runtime has
/// ICoreWebView2_22, the filter covers the requests of every document and worker; an older
/// runtime's filter covers only the main frame and the frames of its origin, so a
/// request from a frame of another origin or from a worker goes on to the network there.
/// Returns the runtime's result. UI thread only.
HRESULT add_request_filter(const ComPtr<webview2::ICoreWebView2>& web_view, const wchar_t* uri) noexcept;

}  // namespace quorix::shell::win32
