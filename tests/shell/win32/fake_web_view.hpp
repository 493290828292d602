#pragma once
// A fake core web view that records the request filters added to it, as a runtime with
// ICoreWebView2_22 or as an older one. Its placeholders need bodies: only a program built
// with webview2_placeholder_bodies.hpp can use it.

#ifndef QUORIX_WEBVIEW2_UNUSED
#error "build with -include tests/shell/win32/webview2_placeholder_bodies.hpp"
#endif

#include <string>
#include <vector>

#include "tests/shell/win32/fake_webview2.hpp"

namespace quorix::shell::win32::fake {

/// One filter call the web view took.
struct AddedFilter {
  std::wstring call;
  std::wstring uri;
  int resource_context;
  /// The source kinds, for the call that takes them.
  UINT32 source_kinds;
};

class WebView final : public Object<ICoreWebView2_22> {
 public:
  /// `has_source_kinds`: whether QueryInterface hands out ICoreWebView2_22.
  explicit WebView(bool has_source_kinds) : m_has_source_kinds(has_source_kinds) {}

  std::vector<AddedFilter> filters;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!m_has_source_kinds && IsEqualIID(iid, kIID_CoreWebView2_22)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return Object::QueryInterface(iid, out);
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler*,
                                                    EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler*,
                                              EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reload() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler*,
                                                   EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler*,
                                                     EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int resource_context) override {
    note_call();
    filters.push_back({L"AddWebResourceRequestedFilter", uri, resource_context, 0});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, int resource_context,
                                                                                UINT32 source_kinds) override {
    note_call();
    filters.push_back({L"AddWebResourceRequestedFilterWithRequestSourceKinds", uri, resource_context, source_kinds});
    return S_OK;
  }

 private:
  const bool m_has_source_kinds;
};

}  // namespace quorix::shell::win32::fake
