/*
 * Looks up embedded assets for page requests and works out origins for the header that lets a page
 * read the answer. The decoded path serves as lookup key, as source of the content type and as the
 * end of the error text. The answering function takes the allowed origin as an argument and does
 * not derive it, so a caller obtains it first, for instance from the request's web view address.
 */
#include "bridge/asset_protocol.hpp"

#include <array>
#include <utility>

#include "base/percent_encoding.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kAssetNotFound = "asset not found: ";

/// Content types of the files a web front end is built from; anything else is served
/// as bytes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kContentTypes{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/vnd.microsoft.icon"},
    {".woff2", "font/woff2"},
    {".wasm", "application/wasm"},
    {".txt", "text/plain"},
}};

std::string_view content_type(std::string_view path) {
  // The comparison is case-sensitive, so "/logo.PNG" falls through to the byte type.
  for (const auto& [extension, type] : kContentTypes) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

std::string asset_path(const std::string& request_url) {
  // Web views hand over parsed URLs only; one that does not parse names no asset.
  const auto parsed = url::Url::parse(request_url);
  // Decoding comes after parsing, so an escaped delimiter stays in the path: "/a%3Fb.js" looks up
  // "/a?b.js" instead of starting a query.
  return parsed ? url::percent_decode(parsed->pathname()) : std::string();
}

}  // namespace

HttpResponse answer_asset_request(const context::AssetTable& assets, const HttpRequest& request,
                                  std::string_view web_view_origin) {
  auto path = asset_path(request.url);
  HttpResponse response;
  response.headers.append("Access-Control-Allow-Origin", std::string(web_view_origin));
  if (const auto found = assets.find(path); found != assets.end()) {
    response.status = 200;
    response.headers.append("Content-Type", std::string(content_type(path)));
    // The body is a copy, so the response does not rely on the asset table afterwards.
    response.body.assign(found->second.begin(), found->second.end());
    return response;
  }
  response.status = 500;
  response.headers.append("Content-Type", "text/plain");
  response.body = std::string(kAssetNotFound) + path;
  return response;
}

std::string serialized_origin(const url::Url& url) {
  // "file" needs its own test because it counts as a special scheme although its origin is opaque.
  if (!url.is_special() || url.scheme() == "file") return "null";
  std::string origin(url.scheme());
  origin += "://";
  origin += url.host();
  if (const auto port = url.port()) {
    origin += ':';
    origin += std::to_string(*port);
  }
  return origin;
}

std::string requesting_web_view_origin(const HttpRequest& request) {
  const auto parsed = url::Url::parse(request.web_view_url);
  return parsed ? serialized_origin(*parsed) : "null";
}

}  // namespace quorix::bridge
