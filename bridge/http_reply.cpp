/*
 * Builds responses in layers: cors_response sets the status, body and cross-origin headers, then
 * call_reply, text_response or preflight_response appends its own. A call that fails still travels
 * as HTTP 200, and the page tells it from a success by the kResponseHeader value, "ok" or "error".
 * Other statuses come only through text_response, outside the Reply path.
 */
#include "bridge/http_reply.hpp"

#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kContentType = "Content-Type";
constexpr std::string_view kReplyOk = "ok";
constexpr std::string_view kReplyError = "error";

HttpResponse cors_response(std::uint16_t status, std::string body) {
  HttpResponse response{.status = status, .headers = {}, .body = std::move(body)};
  // Every response the bridge makes has these two fields and two more.
  response.headers.reserve(4);
  response.headers.append("Access-Control-Allow-Origin", "*");
  // Browsers hide a custom header from cross-origin scripts unless it is listed here; without this
  // a page could not tell "error" from "ok".
  response.headers.append("Access-Control-Expose-Headers", std::string(names::kResponseHeader));
  return response;
}

HttpResponse call_reply(std::string_view status, std::string_view type, std::string body) {
  auto response = cors_response(200, std::move(body));
  response.headers.append(std::string(kContentType), std::string(type));
  response.headers.append(std::string(names::kResponseHeader), std::string(status));
  return response;
}

HttpResponse failure_reply(const FailureReply& failure) {
  return call_reply(kReplyError, "application/json", failure_json(failure));
}

}  // namespace

HttpResponse preflight_response() {
  auto response = cors_response(200, {});
  response.headers.append("Access-Control-Allow-Headers", "*");
  return response;
}

HttpResponse text_response(std::uint16_t status, std::string text) {
  auto response = cors_response(status, std::move(text));
  response.headers.append(std::string(kContentType), "text/plain");
  return response;
}

HttpResponse internal_error_response() { return text_response(500, std::string(kInternalErrorText)); }

HttpResponse reply_response(Reply reply) {
  if (auto* json = std::get_if<JsonReply>(&reply)) {
    return call_reply(kReplyOk, "application/json", std::move(json->json));
  }
  if (auto* bytes = std::get_if<BytesReply>(&reply)) {
    return call_reply(kReplyOk, "application/octet-stream", std::move(bytes->bytes));
  }
  // FailureReply is the one alternative left, so std::get finds it; a fourth alternative in Reply
  // would throw here until it gets its own branch.
  return failure_reply(std::get<FailureReply>(reply));
}

}  // namespace quorix::bridge
