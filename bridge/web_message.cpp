#include "bridge/web_message.hpp"

#include <limits>

#include "bridge/callback_script.hpp"
#include "bridge/http_reply.hpp"
#include "bridge/json_deferred_member.hpp"
#include "access/page_library_names.hpp"
#include "bridge/script_responder.hpp"
#include "src/lib/diagnostic_log.hpp"

namespace quorix::bridge {
namespace {

using Json = nlohmann::json;

std::string member_problem(std::string_view member, std::string_view problem) {
  return "invalid web message: `" + std::string(member) + "` " + std::string(problem);
}

/// The member `name` of the message object; fails when it is missing.
Expected<const Json*> required_member(const Json& message, std::string_view name) {
  const auto found = message.find(name);
  if (found == message.end()) return fail(member_problem(name, "is missing"));
  return &*found;
}

Expected<std::string> string_member(const Json& message, std::string_view name) {
  auto value = required_member(message, name);
  if (!value) return fail(value.error());
  if (!(*value)->is_string()) return fail(member_problem(name, "must be a string"));
  return (*value)->get<std::string>();
}

Expected<std::uint32_t> callback_member(const Json& message, std::string_view name) {
  auto value = required_member(message, name);
  if (!value) return fail(value.error());
  const Json& number = **value;
  // Integers only: a fraction or a negative number names no callback.
  const bool in_range = number.is_number_unsigned()
                            ? number.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                            : number.is_number_integer() && number.get<std::int64_t>() >= 0;
  if (!in_range) return fail(member_problem(name, "must be an unsigned 32-bit number"));
  return static_cast<std::uint32_t>(number.get<std::uint64_t>());
}

Expected<HeaderMap> headers_option(const Json& options) {
  HeaderMap headers;
  const auto found = options.find("headers");
  if (found == options.end() || found->is_null()) return headers;
  if (!found->is_object()) return fail(member_problem("options.headers", "must be an object"));
  for (const auto& [name, value] : found->items()) {
    if (!value.is_string()) return fail(member_problem("options.headers." + name, "must be a string"));
    const auto& text = value.get_ref<const std::string&>();
    if (!is_valid_header_name(name) || !is_valid_header_value(text)) {
      return fail("invalid header `" + name + "` `" + text + "`");
    }
    headers.append(name, text);
  }
  return headers;
}

Expected<bool> blocked_option(const Json& options) {
  const auto found = options.find("customProtocolIpcBlocked");
  if (found == options.end() || found->is_null()) return false;
  if (!found->is_boolean()) return fail(member_problem("options.customProtocolIpcBlocked", "must be a boolean"));
  return found->get<bool>();
}

/// What the optional "options" member says.
struct Options {
  HeaderMap headers;
  bool custom_protocol_blocked = false;
};

Expected<Options> read_options(const Json& json) {
  const auto found = json.find("options");
  if (found == json.end() || found->is_null()) return Options{};
  if (!found->is_object()) return fail(member_problem("options", "must be an object or null"));
  auto headers = headers_option(*found);
  if (!headers) return fail(headers.error());
  const auto blocked = blocked_option(*found);
  if (!blocked) return fail(blocked.error());
  return Options{std::move(headers).value(), *blocked};
}

constexpr std::string_view kPayload = "payload";

/// A message as read, with its payload checked but its value not yet built: that waits
/// until the call is admitted (`finish`), and a refused call never pays for it.
struct ReadMessage {
  WebMessage message;
  std::string_view payload_text;

  WebMessage finish() && {
    message.call.body = Json::parse(payload_text);
    return std::move(message);
  }
};

Expected<ReadMessage> read_message(std::string_view text, std::string_view document_url) {
  auto parsed = parse_deferring_member(text, kPayload);
  if (!parsed) return fail(parsed.error());
  const auto& json = parsed->value;
  if (!json.is_object()) return fail("invalid web message: not a JSON object");

  auto command = string_member(json, "cmd");
  if (!command) return fail(command.error());
  const auto callback = callback_member(json, "callback");
  if (!callback) return fail(callback.error());
  const auto error = callback_member(json, "error");
  if (!error) return fail(error.error());
  if (!parsed->member_text) return fail(member_problem(kPayload, "is missing"));
  auto options = read_options(json);
  if (!options) return fail(options.error());
  auto key = string_member(json, names::kInvokeKeyField);
  if (!key) return fail(key.error());
  // Web views report only URLs they have parsed; a call from anywhere else is refused
  // unanswered, like an unreadable message.
  auto url = url::Url::parse(document_url);
  if (!url) return fail("invalid web message: the posting document's URL does not parse");

  return ReadMessage{.message = {.call = {.command = std::move(command).value(),
                                          .callback = *callback,
                                          .error = *error,
                                          .url = *std::move(url),
                                          .body = {},
                                          .headers = std::move(options->headers),
                                          .invoke_key = std::move(key).value()},
                                 .custom_protocol_blocked = options->custom_protocol_blocked},
                     .payload_text = *parsed->member_text};
}

}  // namespace

Expected<WebMessage> read_web_message(std::string_view text, std::string_view document_url) {
  auto read = read_message(text, document_url);
  if (!read) return fail(read.error());
  return std::move(read).value().finish();
}

WebMessageEndpoint::WebMessageEndpoint(const Dispatcher& dispatcher, CallSource source, WebViewAlive alive,
                                       EvaluateScript evaluate, ChannelHub& channels)
    : m_dispatcher(dispatcher),
      m_source(std::move(source)),
      m_alive(std::move(alive)),
      m_evaluate(std::move(evaluate)),
      m_channels(channels) {}

void WebMessageEndpoint::handle(std::string_view text, std::string_view document_url) const noexcept {
  try {
    handle_message(text, document_url);
  } catch (...) {
    log_current_failure("a web message failed inside the host");
    try {
      report(kInternalErrorText);
    } catch (...) {
      log_current_failure("reporting a failed web message failed");
    }
  }
}

void WebMessageEndpoint::handle_message(std::string_view text, std::string_view document_url) const {
  if (!m_alive()) return;
  auto read = read_message(text, document_url);
  if (!read) return report(read.error());

  const auto& call = read->message.call;
  const bool may_stream = call.command != names::kChannelFetchCommand && !read->message.custom_protocol_blocked;
  auto responder = make_script_responder(
      {.web_view = m_source.web_view, .callback = call.callback, .error = call.error, .may_stream = may_stream},
      m_evaluate, m_channels);
  const auto admitted = m_dispatcher.admit(call, m_source, responder);
  if (!admitted) return;
  m_dispatcher.run(std::move(read).value().finish().call, *admitted, responder);
}

void WebMessageEndpoint::report(std::string_view problem) const {
  if (problem.size() > kReportLimit) problem = problem.substr(0, kReportLimit);
  (void)m_evaluate(m_source.web_view, console_error_script(problem));
}

}  // namespace quorix::bridge
