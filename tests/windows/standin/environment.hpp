#pragma once

#include "tests/windows/standin/runtime_object.hpp"

namespace quorix::standin {

/// The environment: creates the controller (the relay opens the page in Chromium) and
/// the responses the client gives to intercepted requests.
class Environment final : public RuntimeObject<wv::ICoreWebView2Environment> {
 public:
  Environment();

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      wv::ICoreWebView2WebResourceResponse** response) override;
};

}  // namespace quorix::standin
