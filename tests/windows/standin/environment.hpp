#pragma once

#include "tests/windows/standin/runtime_object.hpp"

namespace quorix::standin {

/// The options of one controller: whether its web view browses privately.
class ControllerOptions final : public RuntimeObject<wv::ICoreWebView2ControllerOptions> {
 public:
  ControllerOptions();

  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL enabled) override;

  bool private_mode() const noexcept { return m_private_mode; }

 private:
  bool m_private_mode = false;
};

/// The environment: creates the controller (the relay opens the page in Chromium, in a
/// browsing context of its own, kept in memory only, when the options ask for private
/// mode) and the responses the client gives to intercepted requests.
class Environment final : public RuntimeObject<wv::ICoreWebView2Environment10> {
 public:
  Environment();

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      wv::ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerOptions(wv::ICoreWebView2ControllerOptions** options) override;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, wv::ICoreWebView2ControllerOptions* options,
      wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;

 private:
  /// Asks the relay, as `method`, to open the page for a controller in `parent`.
  HRESULT open_page(const char* method, HWND parent, bool private_mode,
                    wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
};

}  // namespace quorix::standin
