#pragma once

#include <windows.h>

#include "shell/request_table.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_abi.hpp"

namespace quorix::shell::win32 {

/// The engine calls that end one intercepted request of WebView2 (WebResourceRequested);
/// what ends it when is RequestTable's to decide. The runtime sends a request that gets
/// no response on to the network, so no ending leaves it without one. UI thread only.
class WebView2Request final : public EngineRequest {
 public:
  /// `environment` makes the responses; `deferral`, when the runtime gave one, is
  /// completed once a response is set.
  WebView2Request(ComPtr<webview2::ICoreWebView2Environment> environment,
                  ComPtr<webview2::ICoreWebView2WebResourceRequestedEventArgs> args,
                  ComPtr<webview2::ICoreWebView2Deferral> deferral) noexcept
      : m_environment(std::move(environment)), m_args(std::move(args)), m_deferral(std::move(deferral)) {}

  /// The response's status, its reason phrase, sendable headers (header_block) and body.
  bool respond(bridge::HttpResponse response) noexcept override;
  /// An empty 500 without CORS headers. Page code, always on another origin than the
  /// protocol's host, cannot read it, so to the page the request failed: the nearest
  /// WebView2 has to no answer at all.
  bool finish_unanswered() noexcept override;
  /// Lets the deferral go uncompleted: completing it would send the request on, so the
  /// runtime holds it open instead.
  void give_up() noexcept override {}

 private:
  bool make_and_set_response(const bridge::HttpResponse& response) const;

  ComPtr<webview2::ICoreWebView2Environment> m_environment;
  ComPtr<webview2::ICoreWebView2WebResourceRequestedEventArgs> m_args;
  ComPtr<webview2::ICoreWebView2Deferral> m_deferral;
};

}  // namespace quorix::shell::win32
