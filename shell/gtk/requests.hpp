#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "shell/backend.hpp"
#include "shell/work_queue.hpp"

namespace quorix::shell::gtk {

/// The web view whose pages a context's protocols serve: set once it exists, cleared when
/// it goes. Requests from any other web view of the context (a pop-up the engine built
/// from its configuration) come as not from the web view's own page, and are refused.
struct ServedView {
  WebKitWebView* view = nullptr;
};

/// Registers every protocol of `protocols` with `context`: the engine hands each request
/// for that scheme to its handler instead of the network. The schemes are secure (usable
/// from https pages) and CORS-enabled (a page of any origin may fetch them; the handler's
/// response headers decide what it may read). A request whose body the protocol's rule in
/// `body_rules` turns down (a protocol without one reads every body) is handed over
/// without it: the engine is never asked for that body.
///
/// Each request is read without blocking the UI thread (its body asynchronously), turned
/// into a bridge::HttpRequest and handed to the handler with a responder of the web
/// view's RequestTable, which finishes it (shell/request_table.hpp). A body over the
/// per-body limit, or one the budget of bodies being read has no room for, is answered
/// with its refusal (shell/request_body.hpp) and no handler sees it; nor does it see one
/// the engine fails to hand over whole, or whose reading fails inside the host: those
/// get the host's internal error (500 "internal error"). A request whose responder is
/// dropped unanswered (a call the host drops) fails as a load without a response. A
/// request from a web view other than `served`'s is answered with its refusal
/// (foreign_view_refusal) before its body is read, and no handler sees it. UI thread;
/// `queue` must outlive the context.
void register_protocols(WebKitWebContext* context, const std::map<std::string, ProtocolHandler, std::less<>>& protocols,
                        const std::map<std::string, BodyRule, std::less<>>& body_rules, WorkQueue& queue,
                        std::shared_ptr<const ServedView> served);

}  // namespace quorix::shell::gtk
