#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bridge/http.hpp"
#include "shell/backend.hpp"
#include "shell/request_body.hpp"
#include "shell/request_table.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/engine_request.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// Answers the web view's intercepted requests (WebResourceRequested) with the host's
/// protocol handlers.
///
/// WebView2's objects belong to the UI thread: every call into one, and every AddRef and
/// Release of one, happens there. A request that waits for its reply therefore stays in
/// the web view's RequestTable (shell/request_table.hpp), on the UI thread, with its
/// event arguments and deferral; the responder that the protocol handler gets carries
/// only the request's number. A request whose web view has gone (this object destroyed)
/// is no longer answered.
///
/// Every request that reaches the host is finished by the host and never passed on to
/// the network: the web view sends a request that gets no response on to the network,
/// and one for http://ipc.localhost/ would carry the invoke key to whatever listens on
/// 127.0.0.1:80. So:
/// - a reply is answered with its response;
/// - when that response cannot be made or set, the page gets 500 "internal error"
///   (text/plain, readable by the page like any refusal of the invoke endpoint); so it
///   does when the host fails while reading the request, and when the runtime fails to
///   hand over the body or a read of it fails part-way (no handler sees such a request);
/// - a responder released without a reply (a call dropped for a wrong invoke key), a
///   request that cannot be read or that names no protocol of the host: an empty 500
///   without CORS headers, which page code cannot read (WebView2Request);
/// - a body over the per-body limit, or one the budget of bodies being read has no room
///   for, gets its refusal (shell/request_body.hpp) and no handler sees it; the content
///   stream's own size (IStream::Stat) refuses an oversized body before it is read;
/// - when the runtime gives no deferral, 500 "internal error" is set at once and no
///   handler sees the request;
/// - when no response at all can be made, the request leaves the table and its deferral
///   is released uncompleted: the runtime holds it open, and never sends it on.
/// Every path takes the request out of the table once it is answered or given up.
/// UI thread only, except the responders, which may be called or released anywhere.
class WebResourceRequests {
 public:
  using Protocols = std::map<std::string, ProtocolHandler, std::less<>>;

  /// `environment` makes the responses; `protocols` are served at
  /// http://<name>.localhost/ (https:// with `use_https_scheme`); `post` reaches the UI
  /// thread from any thread; request bodies are read against `body_limits`.
  WebResourceRequests(ComPtr<webview2::ICoreWebView2Environment> environment, Protocols protocols,
                      bool use_https_scheme, PostToUi post, BodyLimits body_limits = {});
  WebResourceRequests(const WebResourceRequests&) = delete;
  WebResourceRequests& operator=(const WebResourceRequests&) = delete;

  const Protocols& protocols() const noexcept { return m_protocols; }
  bool use_https_scheme() const noexcept { return m_use_https_scheme; }

  /// The WebResourceRequested event of a web view that shows the document at
  /// `web_view_url`: takes the request's deferral, keeps the request in the table and
  /// hands it to its protocol's handler. Never fails and never throws.
  HRESULT on_requested(webview2::ICoreWebView2WebResourceRequestedEventArgs* args,
                       const std::string& web_view_url) noexcept;

 private:
  /// Answers a request that is not in the table with 500 "internal error" now, and
  /// completes `deferral` (if any) once that answer is set.
  void answer_at_once(webview2::ICoreWebView2WebResourceRequestedEventArgs* args,
                      webview2::ICoreWebView2Deferral* deferral) noexcept;
  void hand_to_handler(webview2::ICoreWebView2WebResourceRequestedEventArgs* args, const std::string& web_view_url,
                       ProtocolResponder respond);

  ComPtr<webview2::ICoreWebView2Environment> m_environment;
  Protocols m_protocols;
  bool m_use_https_scheme;
  BodyLimits m_body_limits;
  std::shared_ptr<RequestTable> m_requests;
};

}  // namespace quorix::shell::win32
