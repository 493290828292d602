#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "bridge/http.hpp"
#include "shell/backend.hpp"
#include "shell/request_body.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// Runs work on the UI thread, after work posted before it. Any thread.
using PostToUi = std::function<void(std::function<void()>)>;

/// Answers the web view's intercepted requests (WebResourceRequested) with the host's
/// protocol handlers.
///
/// WebView2's objects belong to the UI thread: every call into one, and every AddRef and
/// Release of one, happens there. A request that waits for its reply therefore stays in
/// this table, on the UI thread, with its event arguments and deferral; the responder
/// that the protocol handler gets carries only the request's number. A reply, from any
/// thread, is posted to the UI thread, which finds the request by its number and answers
/// it. A request whose web view has gone (this table destroyed) is no longer answered.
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
///   without CORS headers. Page code, always on another origin than the protocol's
///   host, cannot read it, so to the page the request failed: the nearest WebView2 has
///   to no answer at all;
/// - a body over the per-body limit, or one the budget of bodies being read has no room
///   for, gets its refusal (shell/request_body.hpp) and no handler sees it; the content
///   stream's own size (IStream::Stat) refuses an oversized body before it is read;
/// - when the runtime gives no deferral, 500 "internal error" is set at once and no
///   handler sees the request;
/// - when no response at all can be made, the request leaves the table and its deferral
///   is released uncompleted: the runtime holds it open, and never sends it on.
/// Every path takes the request out of the table once it is answered or given up.
/// Owned through a std::shared_ptr, which its responders reach weakly. UI thread only,
/// except the responders, which may be called or released anywhere.
class WebResourceRequests : public std::enable_shared_from_this<WebResourceRequests> {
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
  using Id = std::uint64_t;
  struct Pending {
    ComPtr<webview2::ICoreWebView2WebResourceRequestedEventArgs> args;
    ComPtr<webview2::ICoreWebView2Deferral> deferral;
  };
  struct ReplyRoute;

  ProtocolResponder make_responder(Id id);
  /// Answers a request that is not in the table with 500 "internal error" now, and
  /// completes `deferral` (if any) once that answer is set.
  void answer_at_once(webview2::ICoreWebView2WebResourceRequestedEventArgs* args,
                      webview2::ICoreWebView2Deferral* deferral) noexcept;
  void hand_to_handler(webview2::ICoreWebView2WebResourceRequestedEventArgs* args, const std::string& web_view_url,
                       ProtocolResponder respond);
  /// Answers request `id` with `response`, or 500 "internal error" when that cannot be
  /// set, and takes it out of the table; completes its deferral unless no response could
  /// be set at all.
  void finish(Id id, const bridge::HttpResponse& response) noexcept;
  /// Makes `response` and sets it as the request's; false when either fails.
  bool set_response(webview2::ICoreWebView2WebResourceRequestedEventArgs* args,
                    const bridge::HttpResponse& response) const noexcept;
  bool make_and_set_response(webview2::ICoreWebView2WebResourceRequestedEventArgs* args,
                             const bridge::HttpResponse& response) const;

  ComPtr<webview2::ICoreWebView2Environment> m_environment;
  Protocols m_protocols;
  bool m_use_https_scheme;
  PostToUi m_post;
  BodyLimits m_body_limits;
  /// Made up front, so answering a failure needs no memory.
  const bridge::HttpResponse m_internal_error;
  Id m_next_id = 0;
  std::unordered_map<Id, Pending> m_pending;
};

}  // namespace quorix::shell::win32
