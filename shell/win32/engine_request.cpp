/*
 * Answers an intercepted request by building a WebView2 response, setting it on the event
 * arguments and then completing the deferral. Any failure before that yields false and leaves the
 * deferral uncompleted.
 */
#include "shell/win32/engine_request.hpp"

#include <shlwapi.h>

#include "base/win32_text.hpp"
#include "shell/localhost_protocols.hpp"

namespace quorix::shell::win32 {

using namespace webview2;
using quorix::win32::to_wide;

bool WebView2Request::respond(bridge::HttpResponse response) noexcept {
  try {
    if (!make_and_set_response(response)) return false;
  } catch (...) {
    return false;  // the texts could not be converted
  }
  // Must follow a successful put_Response, since completing tells the runtime to go on with
  // whatever response is set.
  if (m_deferral) m_deferral->Complete();
  return true;
}

bool WebView2Request::finish_unanswered() noexcept {
  return respond(bridge::HttpResponse{.status = 500, .headers = {}, .body = {}});
}

bool WebView2Request::make_and_set_response(const bridge::HttpResponse& response) const {
  ComPtr<IStream> body;
  if (!response.body.empty()) {
    // SHCreateMemStream copies the bytes, so the stream does not depend on the response's
    // lifetime. An empty body skips this and passes a null stream.
    body = ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(response.body.data()),
                                                    static_cast<UINT>(response.body.size())));
    if (!body) return false;
  }
  ComPtr<ICoreWebView2WebResourceResponse> reply;
  const HRESULT made = m_environment->CreateWebResourceResponse(
      body.get(), response.status, to_wide(reason_phrase(response.status)).c_str(),
      to_wide(header_block(response.headers)).c_str(), reply.put());
  return SUCCEEDED(made) && reply && SUCCEEDED(m_args->put_Response(reply.get()));
}

}  // namespace quorix::shell::win32
