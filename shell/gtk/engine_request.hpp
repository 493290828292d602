#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/request_table.hpp"

namespace quorix::shell::gtk {

/// The engine calls that end one custom-scheme request of WebKitGTK; what ends it when is
/// RequestTable's to decide. UI thread only.
class WebKitRequest final : public EngineRequest {
 public:
  /// Holds a reference of its own to `request`.
  explicit WebKitRequest(WebKitURISchemeRequest* request) noexcept
      : m_request(GObjectPtr<WebKitURISchemeRequest>::share(request)) {}

  /// The response's status, sendable headers (is_sendable_response_header) and body.
  bool respond(bridge::HttpResponse response) noexcept override;
  /// A failed load: the page's fetch fails without a response.
  bool finish_unanswered() noexcept override;
  /// A failed load too, whose message tells the host failed.
  void give_up() noexcept override;

 private:
  GObjectPtr<WebKitURISchemeRequest> m_request;
};

}  // namespace quorix::shell::gtk
