#pragma once

#include <string>
#include <string_view>

#include "bridge/http.hpp"
#include "context/app_context.hpp"
#include "base/url.hpp"

namespace quorix::bridge {

/// Answers a request for the internal asset protocol from the context's embedded
/// assets, looked up by the request URL's percent-decoded path (query and fragment play
/// no part). A found asset is served with status 200 and a content type taken from its
/// extension; any other request gets 500, "text/plain" and "asset not found: <path>".
/// Either answer allows the requesting web view's origin, `web_view_origin`, to read it.
/// Any thread.
HttpResponse answer_asset_request(const context::AssetTable& assets, const HttpRequest& request,
                                  std::string_view web_view_origin);

/// The serialized origin of `url` ("https://erp.example:8443"), or "null" for a URL
/// whose origin is opaque (every scheme but http, https, ws, wss and ftp).
std::string serialized_origin(const url::Url& url);

/// The origin of the web view that made `request` (HttpRequest::web_view_url), the one
/// the asset protocol lets read its answer; "null" when that address is unknown or does
/// not parse. Any thread.
std::string requesting_web_view_origin(const HttpRequest& request);

}  // namespace quorix::bridge
