#pragma once

#include "tests/windows/standin/com_object.hpp"
#include "tests/windows/standin/webview2.hpp"

namespace quorix::standin {

/// The environment: creates the controller (the relay opens the page in Chromium) and
/// the responses the client gives to intercepted requests.
class Environment final : public ComObject<shell::win32::webview2::ICoreWebView2Environment> {
 public:
  Environment();

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, shell::win32::webview2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason, LPCWSTR headers,
                            shell::win32::webview2::ICoreWebView2WebResourceResponse** response) override;
};

}  // namespace quorix::standin
