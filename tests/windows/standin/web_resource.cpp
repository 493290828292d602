/*
 * Takes a page request from the relay's JSON event to the client and brings the client's answer
 * back as one message. The event args build the request object, hold the response and count open
 * deferrals; they send the message once the handlers have returned and the count is zero. Each
 * deferral keeps a reference to the args, so the client may finish its answer long after the
 * handlers are gone. Once the answer is out, a further response or deferral is reported as a fault
 * and refused.
 */
#include "tests/windows/standin/web_resource.hpp"

#include <shlwapi.h>

#include "shell/win32/com_ptr.hpp"
#include "base/win32_text.hpp"
#include "tests/windows/standin/base64.hpp"

namespace quorix::standin {
namespace {

using quorix::win32::to_utf8;
using quorix::win32::to_wide;
using shell::win32::hand_out_text;
using shell::win32::read_stream;

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Walks its own copy of the headers. m_next stays between 0 and the list's size, and a value equal
// to the size means the walk is past the last header.
class HeadersIterator final : public RuntimeObject<wv::ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeadersIterator(HeaderList headers)
      : RuntimeObject("ICoreWebView2HttpHeadersCollectionIterator"), m_headers(std::move(headers)) {}

  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    expect_ui_thread("GetCurrentHeader");
    if (!name || !value) return E_POINTER;
    *name = *value = nullptr;
    // Both outputs are already null here, so a caller that ignores the error finds no stale
    // pointers. An empty list ends up here on the first call.
    if (m_next >= m_headers.size()) return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
    if (const HRESULT named = hand_out_text(m_headers[m_next].first, name); FAILED(named)) return named;
    return hand_out_text(m_headers[m_next].second, value);
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) override {
    expect_ui_thread("get_HasCurrentHeader");
    if (!has_current) return E_POINTER;
    *has_current = m_next < m_headers.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override {
    expect_ui_thread("MoveNext");
    if (!has_next) return E_POINTER;
    // The position stops at the size. With one header the first call moves it from 0 to 1 and
    // reports FALSE, and further calls leave it at 1.
    if (m_next < m_headers.size()) ++m_next;
    *has_next = m_next < m_headers.size();
    return S_OK;
  }

 private:
  HeaderList m_headers;
  std::size_t m_next = 0;
};

class RequestHeaders final : public RuntimeObject<wv::ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers)
      : RuntimeObject("ICoreWebView2HttpRequestHeaders"), m_headers(std::move(headers)) {}

  // Every call makes a new iterator with its own copy of the list, so each walk starts at the
  // first header and does not disturb another.
  HRESULT STDMETHODCALLTYPE GetIterator(wv::ICoreWebView2HttpHeadersCollectionIterator** iterator) override {
    expect_ui_thread("GetIterator");
    if (!iterator) return E_POINTER;
    *iterator = make_object<HeadersIterator>(m_headers).detach();
    return S_OK;
  }

 private:
  HeaderList m_headers;
};

class WebResourceRequest final : public RuntimeObject<wv::ICoreWebView2WebResourceRequest> {
 public:
  // The uri, method and headers keys must be in the event, since at() throws for a missing key. A
  // missing body becomes an empty one, which get_Content reports as no stream.
  explicit WebResourceRequest(const Json& event)
      : RuntimeObject("ICoreWebView2WebResourceRequest"),
        m_uri(to_wide(event.at("uri").get<std::string>())),
        m_method(to_wide(event.at("method").get<std::string>())),
        m_body(base64_decode(event.value("body", ""))) {
    // Each header is a pair of name and value, such as ["Accept", "text/html"]. The vector keeps
    // their order and any repeated names, which a map would lose.
    for (const auto& header : event.at("headers")) {
      m_headers.emplace_back(to_wide(header.at(0).get<std::string>()), to_wide(header.at(1).get<std::string>()));
    }
  }

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    expect_ui_thread("get_Uri");
    return hand_out_text(m_uri, uri);
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    expect_ui_thread("get_Method");
    return hand_out_text(m_method, method);
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    expect_ui_thread("get_Content");
    if (!content) return E_POINTER;
    // No body, no stream; otherwise a fresh stream over the body for each caller.
    *content = m_body.empty()
                   ? nullptr
                   : SHCreateMemStream(reinterpret_cast<const BYTE*>(m_body.data()), static_cast<UINT>(m_body.size()));
    // A null stream is a success when the body is empty; with a body it means the stream could not
    // be created.
    return m_body.empty() || *content ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(wv::ICoreWebView2HttpRequestHeaders** headers) override {
    expect_ui_thread("get_Headers");
    if (!headers) return E_POINTER;
    *headers = make_object<RequestHeaders>(m_headers).detach();
    return S_OK;
  }

 private:
  std::wstring m_uri;
  std::wstring m_method;
  HeaderList m_headers;
  std::string m_body;
};

class Deferral final : public RuntimeObject<wv::ICoreWebView2Deferral> {
 public:
  // The reference keeps the args alive until this deferral is gone, because Complete calls back
  // into them.
  explicit Deferral(ComPtr<WebResourceRequestedEventArgs> args)
      : RuntimeObject("ICoreWebView2Deferral"), m_args(std::move(args)) {}

  HRESULT STDMETHODCALLTYPE Complete() override {
    expect_ui_thread("Complete");
    Runtime::get().record("ICoreWebView2Deferral::Complete", {{"request", m_args->id()}});
    // A second call must not reach the args, or it would lower their count twice. With two
    // deferrals open, completing one of them twice would bring 2 down to 0 and answer the request
    // while the other is still pending.
    if (m_completed) {
      Runtime::get().fault("a deferral was completed twice");
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    m_completed = true;
    m_args->deferral_completed();
    return S_OK;
  }

 private:
  ~Deferral() override {
    // The request then stays open for good: the page waits on it.
    if (!m_completed) {
      Runtime::get().fault("a deferral was released without being completed (request " + std::to_string(m_args->id()) +
                           ")");
    }
  }

  ComPtr<WebResourceRequestedEventArgs> m_args;
  bool m_completed = false;
};

}  // namespace

WebResourceResponse::WebResourceResponse(ComPtr<IStream> content, int status, std::wstring reason, std::wstring headers)
    : RuntimeObject("ICoreWebView2WebResourceResponse"),
      m_content(std::move(content)),
      m_status(status),
      m_reason(std::move(reason)),
      m_headers(std::move(headers)) {}

// Called when the request is answered, so the stream is read then and not when the response is
// set. The id comes from the caller because a response does not know its request.
Json WebResourceResponse::to_message(std::uint64_t id) const {
  return {{"type", "response"},
          {"id", id},
          {"status", m_status},
          {"reason", to_utf8(m_reason)},
          {"headers", to_utf8(m_headers)},
          {"body", base64_encode(read_stream(m_content.get()))}};
}

WebResourceRequestedEventArgs::WebResourceRequestedEventArgs(const Json& event)
    : RuntimeObject("ICoreWebView2WebResourceRequestedEventArgs"),
      m_id(event.at("id").get<std::uint64_t>()),
      m_request(make_object<WebResourceRequest>(event)) {}

HRESULT WebResourceRequestedEventArgs::get_Request(wv::ICoreWebView2WebResourceRequest** request) {
  expect_ui_thread("get_Request");
  if (!request) return E_POINTER;
  *request = ComPtr(m_request).detach();
  // The temporary copy takes a reference of its own and detach passes it to the caller, so
  // m_request keeps the one it holds.
  return S_OK;
}

HRESULT WebResourceRequestedEventArgs::put_Response(wv::ICoreWebView2WebResourceResponse* response) {
  expect_ui_thread("put_Response");
  // Only the environment makes responses, so this is one of ours.
  auto* own = static_cast<WebResourceResponse*>(response);
  Runtime::get().record("ICoreWebView2WebResourceRequestedEventArgs::put_Response",
                        {{"request", m_id}, {"status", own ? Json(own->status()) : Json()}});
  if (m_answered) {
    Runtime::get().fault("a response was set after its request had been answered");
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  // Until the request is answered, a later response replaces an earlier one, and a null one clears
  // it, which sends the request on to the network.
  m_response = hold(own);
  return S_OK;
}

HRESULT WebResourceRequestedEventArgs::GetDeferral(wv::ICoreWebView2Deferral** deferral) {
  expect_ui_thread("GetDeferral");
  if (!deferral) return E_POINTER;
  *deferral = nullptr;
  // Recorded before the count is raised: an injected failure hands out no deferral, so a raised
  // count could never come down again.
  if (const HRESULT injected =
          Runtime::get().record("ICoreWebView2WebResourceRequestedEventArgs::GetDeferral", {{"request", m_id}});
      FAILED(injected)) {
    return injected;
  }
  if (m_answered) {
    Runtime::get().fault("a deferral was taken after its request had been answered");
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  ++m_open_deferrals;
  *deferral = make_object<Deferral>(hold(this)).detach();
  return S_OK;
}

void WebResourceRequestedEventArgs::handlers_returned() {
  // A deferral completed inside a handler brings the count back to 0 before this flag is set. The
  // answer therefore waits for the remaining handlers, which may still set a response.
  m_handlers_returned = true;
  answer_when_done();
}

void WebResourceRequestedEventArgs::deferral_completed() {
  --m_open_deferrals;
  answer_when_done();
}

// Runs after each event that could finish the request, and whichever comes last sends the answer.
// With one deferral still open when the handlers return, the count of 1 stops the first call;
// Complete lowers it to 0 and the second call sends.
void WebResourceRequestedEventArgs::answer_when_done() {
  if (m_answered || !m_handlers_returned || m_open_deferrals > 0) return;
  // Set before sending, so the request is already closed to further responses and deferrals when
  // the message goes out.
  m_answered = true;
  Runtime::get().send(m_response ? m_response->to_message(m_id) : Json{{"type", "continue"}, {"id", m_id}});
}

}  // namespace quorix::standin
