#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/windows/standin/runtime_object.hpp"

namespace quorix::standin {

/// An answer the client made with the environment's CreateWebResourceResponse.
class WebResourceResponse final : public RuntimeObject<wv::ICoreWebView2WebResourceResponse> {
 public:
  WebResourceResponse(ComPtr<IStream> content, int status, std::wstring reason, std::wstring headers);

  /// The answer as the relay's "response" message for request `id`; reads the content.
  Json to_message(std::uint64_t id) const;
  int status() const noexcept { return m_status; }

 private:
  ComPtr<IStream> m_content;
  int m_status;
  std::wstring m_reason;
  std::wstring m_headers;
};

/// One WebResourceRequested event: the page's request as the relay handed it over, the
/// response the client sets, and the deferrals it takes. The request is answered once,
/// when the handlers have returned and every deferral is complete: with the response, or,
/// when none was set, by passing the request on to the network as the runtime does.
class WebResourceRequestedEventArgs final : public RuntimeObject<wv::ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  /// From the relay's "request" event.
  explicit WebResourceRequestedEventArgs(const Json& event);

  HRESULT STDMETHODCALLTYPE get_Request(wv::ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE put_Response(wv::ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(wv::ICoreWebView2Deferral** deferral) override;

  /// The event's handlers have all returned.
  void handlers_returned();
  /// One of its deferrals was completed.
  void deferral_completed();
  std::uint64_t id() const noexcept { return m_id; }

 private:
  void answer_when_done();

  const std::uint64_t m_id;
  ComPtr<wv::ICoreWebView2WebResourceRequest> m_request;
  ComPtr<WebResourceResponse> m_response;
  int m_open_deferrals = 0;
  bool m_handlers_returned = false;
  bool m_answered = false;
};

}  // namespace quorix::standin
