#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/http.hpp"
#include "base/expected.hpp"
#include "base/url.hpp"

namespace quorix::bridge {

/// Raw bytes, kept apart from text so a call's body and reply say which they carry.
struct Bytes {
  std::string data;
  friend bool operator==(const Bytes&, const Bytes&) = default;
};

/// A call's argument value: a JSON value ("application/json") or raw bytes.
using InvokeBody = std::variant<nlohmann::json, Bytes>;

/// One page call, as either transport delivers it: the invoke endpoint reads it from an
/// HTTP request (invoke_endpoint.hpp), the web-message transport from a posted message
/// (web_message.hpp), and the dispatcher takes it from both alike.
struct InvokeRequest {
  /// "plugin:<facility>|<command>" or the bare name of an application command.
  std::string command;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  /// Where the call comes from: the "Origin" header's URL or the posting document's URL.
  url::Url url;
  InvokeBody body;
  HeaderMap headers;
  /// The key as the page sent it.
  std::string invoke_key;
};

/// What the invoke-key test and the access check read of a call, viewing into it; a
/// transport can offer it before it has built the rest of the call.
struct CallHead {
  std::string_view command;
  std::string_view invoke_key;
  const url::Url& url;
};

inline CallHead head_of(const InvokeRequest& request) noexcept {
  return {.command = request.command, .invoke_key = request.invoke_key, .url = request.url};
}

/// A successful JSON result, already serialized.
struct JsonReply {
  std::string json;
};
/// A successful byte result.
struct BytesReply {
  std::string bytes;
};
/// A failure value; every failure the host raises itself is a JSON string.
struct FailureReply {
  nlohmann::json value;
};
using Reply = std::variant<JsonReply, BytesReply, FailureReply>;

inline Reply failure(std::string message) { return FailureReply{nlohmann::json(std::move(message))}; }

/// The failure value written as JSON text. A value that holds a string that is not
/// valid UTF-8 cannot be written as JSON; the call then fails with the JSON writer's
/// message, as a JSON string. Any thread.
std::string failure_json(const FailureReply& reply);

}  // namespace quorix::bridge
