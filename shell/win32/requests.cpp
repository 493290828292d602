#include "shell/win32/requests.hpp"

#include <optional>

#include "base/diagnostic_log.hpp"
#include "base/win32_text.hpp"
#include "shell/localhost_protocols.hpp"
#include "shell/request_body.hpp"
#include "shell/win32/com_ptr.hpp"

namespace quorix::shell::win32 {
namespace {

using namespace webview2;
using quorix::win32::to_utf8;

bridge::HeaderMap read_headers(ICoreWebView2WebResourceRequest* request) {
  bridge::HeaderMap headers;
  ComPtr<ICoreWebView2HttpRequestHeaders> source;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  if (FAILED(request->get_Headers(source.put())) || !source || FAILED(source->GetIterator(iterator.put())) ||
      !iterator) {
    return headers;
  }
  BOOL has_current = FALSE;
  while (SUCCEEDED(iterator->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR raw_name = nullptr;
    LPWSTR raw_value = nullptr;
    const HRESULT got = iterator->GetCurrentHeader(&raw_name, &raw_value);
    const CoTaskMemText name(raw_name);
    const CoTaskMemText value(raw_value);
    if (SUCCEEDED(got) && name) headers.append(to_utf8(name.get()), value ? to_utf8(value.get()) : std::string());
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next)) || !has_next) break;
  }
  return headers;
}

/// The size the request's content says it holds (IStream::Stat), else what its
/// "Content-Length" header declares, if either says.
std::optional<std::uint64_t> declared_content_size(IStream* content, const bridge::HeaderMap& headers) {
  STATSTG stat{};
  if (SUCCEEDED(content->Stat(&stat, STATFLAG_NONAME))) return stat.cbSize.QuadPart;
  return declared_body_size(headers);
}

/// Reads the request's content into `body`, which refuses it as soon as it passes its
/// limit. False when a read fails.
bool read_content(IStream* content, RequestBodyReader& body) {
  return read_whole_body(body, [content](char* into, std::size_t size) -> std::optional<std::size_t> {
    ULONG count = 0;
    if (FAILED(content->Read(into, static_cast<ULONG>(size), &count))) return std::nullopt;
    return count;
  });
}

}  // namespace

WebResourceRequests::WebResourceRequests(ComPtr<ICoreWebView2Environment> environment, Protocols protocols,
                                         bool use_https_scheme, PostToUi post, BodyLimits body_limits)
    : m_environment(std::move(environment)),
      m_protocols(std::move(protocols)),
      m_use_https_scheme(use_https_scheme),
      m_body_limits(body_limits),
      m_requests(RequestTable::create(std::move(post))) {}

HRESULT WebResourceRequests::on_requested(ICoreWebView2WebResourceRequestedEventArgs* args,
                                          const std::string& web_view_url) noexcept {
  // Every request that reaches this handler matched one of the host's filters, so it is
  // the host's to answer.
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    // Without a deferral the answer must be set before the event returns.
    answer_at_once(args, nullptr);
    return S_OK;
  }
  std::optional<ProtocolResponder> respond;
  try {
    respond.emplace(m_requests->add(std::make_unique<WebView2Request>(
        m_environment, ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::share(args), deferral)));
    // From here on the request is finished on every path: by its reply, or as
    // unanswered once the last copy of the responder has gone.
    hand_to_handler(args, web_view_url, *respond);
  } catch (...) {
    log_current_failure("reading a page request failed");
    if (respond) {
      respond->fail();  // unless the handler has replied already
    } else {
      answer_at_once(args, deferral.get());
    }
  }
  return S_OK;
}

void WebResourceRequests::answer_at_once(ICoreWebView2WebResourceRequestedEventArgs* args,
                                         ICoreWebView2Deferral* deferral) noexcept {
  WebView2Request request(m_environment, ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::share(args),
                          ComPtr<ICoreWebView2Deferral>::share(deferral));
  fail_request(request);
}

void WebResourceRequests::hand_to_handler(ICoreWebView2WebResourceRequestedEventArgs* args,
                                          const std::string& web_view_url, ProtocolResponder respond) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return;
  const auto uri = take_text([&](LPWSTR* out) { return request->get_Uri(out); });
  if (!uri) return;
  bridge::HttpRequest http;
  http.url = to_utf8(uri.get());
  http.web_view_url = web_view_url;
  const auto protocol = localhost_protocol_name(http.url, m_use_https_scheme);
  const auto handler = protocol ? m_protocols.find(*protocol) : m_protocols.end();
  if (handler == m_protocols.end()) return;

  const auto method = take_text([&](LPWSTR* out) { return request->get_Method(out); });
  http.method = method ? to_utf8(method.get()) : std::string("GET");
  http.headers = read_headers(request.get());
  // A body that cannot be read whole is no body at all: a call dispatched with part of
  // its argument, or none, would act on something the page never sent.
  ComPtr<IStream> content;
  if (FAILED(request->get_Content(content.put()))) return respond.fail();
  if (!content) return handler->second(std::move(http), std::move(respond));
  // The body's bytes count against the budget until the handler has returned.
  RequestBodyReader body(declared_content_size(content.get(), http.headers), m_body_limits);
  const bool read = read_content(content.get(), body);
  content = {};
  if (const auto refusal = body.refusal()) return respond(body_refusal_response(*refusal));
  if (!read) return respond.fail();
  http.body = body.take_body();
  handler->second(std::move(http), std::move(respond));
}

}  // namespace quorix::shell::win32
