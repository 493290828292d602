#include "bridge/invoke_endpoint.hpp"

#include <string>
#include <string_view>
#include <variant>

#include "access/page_library_names.hpp"
#include "bridge/decimal.hpp"
#include "bridge/http_reply.hpp"
#include "bridge/json_syntax.hpp"
#include "base/diagnostic_log.hpp"
#include "base/percent_encoding.hpp"
#include "base/utf8.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kOnlyPostAndOptions = "only POST and OPTIONS are allowed";
constexpr std::string_view kWebViewGone = "failed to acquire webview reference";

constexpr std::string_view kContentType = "Content-Type";
constexpr std::string_view kOrigin = "Origin";
constexpr std::string_view kBytesType = "application/octet-stream";
constexpr std::string_view kJsonType = "application/json";

constexpr std::string_view kUnknownContentType = "unknown content type";
constexpr std::string_view kOriginUnreadable = "Origin header value must be a string";
constexpr std::string_view kOriginNotUrl = "Origin header is not a valid URL";

std::string missing_header(std::string_view name) { return "missing " + std::string(name) + " header"; }

/// "<header word> <what> header value must be <rule>", the refusal of an unreadable or
/// malformed bridge header.
std::string bridge_header_refusal(std::string_view what, std::string_view rule) {
  return std::string(names::kHeaderWord) + " " + std::string(what) + " header value must be " + std::string(rule);
}

std::string command_key(const std::string& request_url) {
  // Web views only hand over URLs they have parsed; one that does not parse names no
  // command, and the call is refused like any unknown one.
  const auto parsed = url::Url::parse(request_url);
  if (!parsed) return {};
  auto path = parsed->pathname();
  if (path.starts_with('/')) path.remove_prefix(1);
  return utf8::to_scalar_values(url::percent_decode(path));
}

Expected<std::string_view> content_type(const HeaderMap& headers) {
  const auto value = headers.find(kContentType);
  if (!value || !is_readable_header_value(*value)) return kBytesType;
  if (!is_valid_media_type(*value)) return fail(std::string(kUnknownContentType));
  return *value;
}

Expected<std::string> invoke_key(const HeaderMap& headers) {
  const auto value = headers.find(names::kInvokeKeyHeader);
  if (!value) return fail(missing_header(names::kInvokeKeyHeader));
  if (!is_readable_header_value(*value)) return fail(bridge_header_refusal("invoke key", "a string"));
  return std::string(*value);
}

Expected<url::Url> origin(const HeaderMap& headers) {
  const auto value = headers.find(kOrigin);
  if (!value) return fail(missing_header(kOrigin));
  if (!is_readable_header_value(*value)) return fail(std::string(kOriginUnreadable));
  auto parsed = url::Url::parse(*value);
  if (!parsed) return fail(std::string(kOriginNotUrl));
  return *std::move(parsed);
}

/// A callback identifier header; `what` names it in the refusal texts ("callback",
/// "error").
Expected<std::uint32_t> callback_id(const HeaderMap& headers, std::string_view name, std::string_view what) {
  const auto value = headers.find(name);
  if (!value) return fail(missing_header(name));
  if (!is_readable_header_value(*value)) return fail(bridge_header_refusal(what, "a string"));
  const auto id = parse_decimal_u32(*value);
  if (!id) return fail(bridge_header_refusal(what, "a numeric string"));
  return *id;
}

/// A call as read from its request. A JSON body is checked as it is read but its value
/// is built only for a call that passes the access check (`finish`): until then
/// `request.body` is null and `json_text` holds the text.
struct ReadCall {
  InvokeRequest request;
  std::optional<std::string> json_text;

  InvokeRequest finish() && {
    if (json_text) request.body = json_text->empty() ? nlohmann::json::object() : nlohmann::json::parse(*json_text);
    return std::move(request);
  }
};

/// A body by content type: bytes as they are, or JSON text that has been checked.
using ReadBody = std::variant<Bytes, std::string>;

Expected<ReadBody> body(std::string_view type, std::string& raw) {
  if (equals_ignoring_ascii_case(type, kBytesType)) return ReadBody(Bytes{std::move(raw)});
  if (equals_ignoring_ascii_case(type, kJsonType)) {
    // An empty body stands for an empty object (`ReadCall::finish`).
    if (const auto error = raw.empty() ? std::nullopt : json_syntax_error(raw)) return fail(*error);
    return ReadBody(std::move(raw));
  }
  return fail("content type " + std::string(type) + " is not implemented");
}

Expected<ReadCall> read_call(HttpRequest request) {
  auto command = command_key(request.url);
  const auto& headers = request.headers;

  const auto type = content_type(headers);
  if (!type) return fail(type.error());
  auto key = invoke_key(headers);
  if (!key) return fail(key.error());
  auto url = origin(headers);
  if (!url) return fail(url.error());
  const auto callback = callback_id(headers, names::kCallbackHeader, "callback");
  if (!callback) return fail(callback.error());
  const auto error = callback_id(headers, names::kErrorHeader, "error");
  if (!error) return fail(error.error());
  // `type` views into the headers, which are moved only after the body has been read.
  auto argument = body(*type, request.body);
  if (!argument) return fail(argument.error());

  ReadCall call{.request = InvokeRequest{.command = std::move(command),
                                         .callback = *callback,
                                         .error = *error,
                                         .url = std::move(url).value(),
                                         .body = {},
                                         .headers = std::move(request.headers),
                                         .invoke_key = std::move(key).value()},
                .json_text = std::nullopt};
  if (auto* bytes = std::get_if<Bytes>(&*argument)) call.request.body = std::move(*bytes);
  else call.json_text = std::move(std::get<std::string>(*argument));
  return call;
}

}  // namespace

Expected<InvokeRequest> read_invoke_request(HttpRequest request) {
  auto call = read_call(std::move(request));
  if (!call) return fail(call.error());
  return std::move(call).value().finish();
}

InvokeEndpoint::InvokeEndpoint(const Dispatcher& dispatcher, CallSource source, WebViewAlive alive)
    : m_dispatcher(dispatcher), m_source(std::move(source)), m_alive(std::move(alive)) {}

void InvokeEndpoint::handle(HttpRequest request, HttpResponder respond) const {
  if (request.method == "OPTIONS") return respond(preflight_response());
  if (request.method != "POST") return respond(text_response(405, std::string(kOnlyPostAndOptions)));
  if (!m_alive()) return respond(text_response(500, std::string(kWebViewGone)));

  auto call = read_call(std::move(request));
  if (!call) return respond(text_response(500, call.error()));
  const Responder responder([respond = std::move(respond)](Reply reply) {
    // The reply may come from a worker, where no boundary catches for this request.
    try {
      respond(reply_response(std::move(reply)));
    } catch (...) {
      log_current_failure("replying to a page call failed");
      respond.fail();
    }
  });
  // Most refused calls come from pages that should not call at all: they never pay for
  // building their body's value.
  const auto admitted = m_dispatcher.admit(head_of(call->request), m_source, responder);
  if (!admitted) return;
  m_dispatcher.run(std::move(call).value().finish(), *admitted, responder);
}

}  // namespace quorix::bridge
