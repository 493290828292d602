#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/windows/standin/runtime_object.hpp"
#include "tests/windows/standin/settings.hpp"

namespace quorix::standin {

/// The core web view: its calls go to the relay, which carries them out in Chromium
/// (navigation, scripts at document creation, script evaluation, request filters); the
/// page's intercepted requests and posted messages come back from the relay as events.
/// It is a current runtime's web view, with ICoreWebView2_22, unless the test injects a
/// failure into "ICoreWebView2::QueryInterface(ICoreWebView2_22)" to make it an older one.
class WebView final : public RuntimeObject<wv::ICoreWebView2_22> {
 public:
  WebView();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

  HRESULT STDMETHODCALLTYPE get_Settings(wv::ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(wv::ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, wv::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          wv::ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(wv::ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(wv::ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int resource_context) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, int resource_context,
                                                                                UINT32 source_kinds) override;

  /// Raises WebResourceRequested for the relay's "request" event, WebMessageReceived
  /// for its "webMessage" event, NavigationCompleted for its "navigationCompleted" event
  /// and ProcessFailed for its "processFailed" event. UI thread.
  void raise(const Json& event);

 private:
  void raise_request(const Json& event);
  void raise_message(const Json& event);
  void raise_navigation(const Json& event);
  void raise_process_failed(const Json& event);
  /// Records the registration of `handler` by `method` and keeps it in `handlers`.
  template <class Handler>
  HRESULT add_handler(const char* method, Handler* handler, EventRegistrationToken* token,
                      std::vector<ComPtr<Handler>>& handlers);

  ComPtr<Settings> m_settings;
  std::vector<ComPtr<wv::ICoreWebView2WebResourceRequestedEventHandler>> m_request_handlers;
  std::vector<ComPtr<wv::ICoreWebView2WebMessageReceivedEventHandler>> m_message_handlers;
  std::vector<ComPtr<wv::ICoreWebView2NavigationCompletedEventHandler>> m_navigation_handlers;
  /// ProcessFailed's handlers by their registration's token, which removes them.
  std::vector<std::pair<std::int64_t, ComPtr<wv::ICoreWebView2ProcessFailedEventHandler>>> m_failure_handlers;
  /// The top document's address, as the last navigation left it.
  std::wstring m_source = L"about:blank";
  std::int64_t m_next_token = 1;
};

}  // namespace quorix::standin
