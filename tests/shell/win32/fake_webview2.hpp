#pragma once
// Small in-process stand-ins for the WebView2 objects that intercepted requests and the
// environment hand the host. Each counts any call into it (AddRef and Release included)
// made from another thread than the one that made it: WebView2's objects belong to the
// UI thread.

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"
#include "shell/win32/webview2_interface_ids.hpp"
#include "base/win32_text.hpp"
#include "tests/shell/win32/watched_com_object.hpp"

namespace quorix::shell::win32::fake {

using namespace webview2;

}  // namespace quorix::shell::win32::fake

namespace quorix::shell::win32 {
/// The host reads a request's content stream as it is given and never asks it for
/// another interface.
template <>
struct InterfaceIds<IStream> : NoInterfaceIds {};
}  // namespace quorix::shell::win32

namespace quorix::shell::win32::fake {

/// Calls into any fake from a thread other than its maker's, since the process started.
inline std::atomic<int>& foreign_thread_calls() {
  static std::atomic<int> calls{0};
  return calls;
}

/// The base of every fake: counts the calls into it from other threads than its maker's.
template <class Interface>
class Object : public WatchedComObject<Interface> {
 protected:
  void note_call() const {
    if (std::this_thread::get_id() != m_maker) ++foreign_thread_calls();
  }

 private:
  void on_call(const char*) const override { note_call(); }

  const std::thread::id m_maker = std::this_thread::get_id();
};

/// A new fake, held by its first reference.
template <class Fake, class... Args>
ComPtr<Fake> make(Args&&... args) {
  return ComPtr<Fake>::adopt(new Fake(std::forward<Args>(args)...));
}

/// Another reference to `object`, as the interface the host takes.
template <class Interface, class Fake>
ComPtr<Interface> share_as(const ComPtr<Fake>& object) {
  object->AddRef();
  return ComPtr<Interface>::adopt(object.get());
}

/// A text handed out the way WebView2 hands texts out (CoTaskMemAlloc).
inline LPWSTR co_text(const std::wstring& text) {
  const auto bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (copy) std::memcpy(copy, text.c_str(), bytes);
  return copy;
}

/// A response the fake environment made: what the host asked for.
class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  Response(int made_status, std::wstring made_reason, std::wstring made_headers, std::string made_body)
      : status(made_status),
        reason(std::move(made_reason)),
        headers(std::move(made_headers)),
        body(std::move(made_body)) {}
  const int status;
  const std::wstring reason;
  const std::wstring headers;
  const std::string body;
};

/// How a fake environment answers CreateCoreWebView2Controller.
enum class ControllerCreation { never_answers, refuses_the_call, answers_failure };

class Environment final : public Object<ICoreWebView2Environment> {
 public:
  /// The next `failures` responses cannot be made.
  int response_failures = 0;
  ControllerCreation controller = ControllerCreation::never_answers;
  /// The handler of a creation that never answers, held as the runtime would hold it.
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> waiting;

  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2Controller(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    note_call();
    switch (controller) {
      case ControllerCreation::refuses_the_call:
        return E_ACCESSDENIED;
      case ControllerCreation::answers_failure:
        return handler->Invoke(E_ABORT, nullptr);
      case ControllerCreation::never_answers:
        break;
    }
    handler->AddRef();
    waiting = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::adopt(handler);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    note_call();
    *response = nullptr;
    if (response_failures > 0) {
      --response_failures;
      return E_OUTOFMEMORY;
    }
    *response = new Response(status, reason, headers, read_stream(content));
    return S_OK;
  }
};

class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(std::vector<std::pair<std::wstring, std::wstring>> headers) : m_headers(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    note_call();
    *name = co_text(m_headers[m_next].first);
    *value = co_text(m_headers[m_next].second);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) override {
    note_call();
    *has_current = m_next < m_headers.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override {
    note_call();
    *has_next = ++m_next < m_headers.size();
    return S_OK;
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> m_headers;
  std::size_t m_next = 0;
};

class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(std::vector<std::pair<std::wstring, std::wstring>> headers) : m_headers(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE unused_GetHeader() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE unused_GetHeaders() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE unused_Contains() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE unused_SetHeader() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE unused_RemoveHeader() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override {
    note_call();
    *iterator = new HeaderIterator(m_headers);
    return S_OK;
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> m_headers;
};

/// What the page sent.
struct RequestData {
  std::wstring method = L"POST";
  std::wstring uri = L"http://ipc.localhost/plugin%3Awindow%7Cset_title";
  std::vector<std::pair<std::wstring, std::wstring>> headers;
  std::string body;
  /// The body's size as its content stream states it (IStream::Stat): the true size
  /// unless set, or a failed Stat.
  std::optional<std::uint64_t> stated_size;
  bool stat_fails = false;
  /// get_Content fails.
  bool content_fails = false;
  /// Reads fail once this many bytes were handed out.
  std::optional<std::size_t> read_fails_after;
  /// The bytes every content stream of this request handed out.
  std::shared_ptr<std::size_t> bytes_read = std::make_shared<std::size_t>(0);
};

/// A request's content stream: reads and Stat, as the runtime's in-memory content has.
class ContentStream final : public Object<IStream> {
 public:
  explicit ContentStream(RequestData data) : m_data(std::move(data)) {}
  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG size, ULONG* count) override {
    note_call();
    if (m_data.read_fails_after && m_position >= *m_data.read_fails_after) return E_FAIL;
    const auto left = std::min(m_data.body.size(), m_data.read_fails_after.value_or(m_data.body.size())) - m_position;
    const auto taken = static_cast<ULONG>(std::min<std::size_t>(size, left));
    std::memcpy(into, m_data.body.data() + m_position, taken);
    m_position += taken;
    *m_data.bytes_read += taken;
    if (count) *count = taken;
    return taken < size ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    note_call();
    if (m_data.stat_fails) return E_NOTIMPL;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = m_data.stated_size.value_or(m_data.body.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  const RequestData m_data;
  std::size_t m_position = 0;
};

class Request final : public Object<ICoreWebView2WebResourceRequest> {
 public:
  explicit Request(RequestData data) : m_data(std::move(data)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    note_call();
    *uri = co_text(m_data.uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE unused_put_Uri() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    note_call();
    *method = co_text(m_data.method);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE unused_put_Method() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    note_call();
    if (m_data.content_fails) {
      *content = nullptr;
      return E_OUTOFMEMORY;
    }
    *content = m_data.body.empty() ? nullptr : new ContentStream(m_data);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE unused_put_Content() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    note_call();
    *headers = new RequestHeaders(m_data.headers);
    return S_OK;
  }

 private:
  RequestData m_data;
};

/// What became of one intercepted request.
struct Outcome {
  ComPtr<Response> response;
  int completions = 0;
  /// A completion without a response: the web view would send the request on to the
  /// network.
  bool sent_on = false;
  /// The host let go of the request (its event arguments' last reference).
  bool released = false;
};

class Deferral final : public Object<ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::shared_ptr<Outcome> outcome) : m_outcome(std::move(outcome)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    note_call();
    ++m_outcome->completions;
    if (!m_outcome->response) m_outcome->sent_on = true;
    return S_OK;
  }

 private:
  std::shared_ptr<Outcome> m_outcome;
};

/// The arguments of one WebResourceRequested event.
class RequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  RequestedArgs(RequestData data, bool gives_deferral, bool gives_request)
      : m_data(std::move(data)), m_gives_deferral(gives_deferral), m_gives_request(gives_request) {}
  ~RequestedArgs() override { outcome->released = true; }
  /// Shared with the deferral, and outlives both.
  const std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    note_call();
    *request = m_gives_request ? new Request(m_data) : nullptr;
    return m_gives_request ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE unused_get_Response() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    note_call();
    response->AddRef();
    outcome->response = ComPtr<Response>::adopt(static_cast<Response*>(response));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    note_call();
    *deferral = m_gives_deferral ? new Deferral(outcome) : nullptr;
    return m_gives_deferral ? S_OK : E_NOINTERFACE;
  }

 private:
  RequestData m_data;
  bool m_gives_deferral;
  bool m_gives_request;
};

}  // namespace quorix::shell::win32::fake
