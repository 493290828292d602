#pragma once

#include "tests/windows/standin/web_view.hpp"

namespace quorix::standin {

/// The controller: the web view's place in the client's window. Its calls are recorded;
/// while it is open it takes the relay's events: the page's requests and messages for
/// its web view, and "closeWindow", which asks the client's window to close as the
/// user's close button does.
class Controller final : public RuntimeObject<wv::ICoreWebView2Controller4> {
 public:
  explicit Controller(HWND parent);

  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(wv::ICoreWebView2** web_view) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(wv::Color color) override;

 private:
  ~Controller() override;
  void on_event(const Json& event);

  HWND m_parent;
  ComPtr<WebView> m_web_view;
  bool m_closed = false;
};

}  // namespace quorix::standin
