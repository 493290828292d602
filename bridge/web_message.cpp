#include "bridge/web_message.hpp"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>

#include "access/page_library_names.hpp"
#include "bridge/callback_script.hpp"
#include "bridge/http_reply.hpp"
#include "bridge/json_members.hpp"
#include "bridge/json_syntax.hpp"
#include "bridge/script_responder.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix::bridge {
namespace {

using Json = nlohmann::json;

/// A problem text for the page's console, built no longer than the console report quotes:
/// a name or value in it may be most of a huge message.
std::string problem_text(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) {
    if (text.size() == kReportLimit) break;
    text.append(part.substr(0, kReportLimit - text.size()));
  }
  return text;
}

std::string member_problem(std::string_view member, std::string_view problem) {
  return problem_text({"invalid web message: `", member, "` ", problem});
}

Expected<JsonString> string_member(std::optional<std::string_view> value, std::string_view name) {
  if (!value) return fail(member_problem(name, "is missing"));
  if (!value->starts_with('"')) return fail(member_problem(name, "must be a string"));
  return JsonString(*value);
}

/// The longest text of a number that can name a callback; anything longer is no
/// unsigned 32-bit integer, whatever it is.
constexpr std::size_t kLongestCallbackText = 32;

Expected<std::uint32_t> callback_member(std::optional<std::string_view> value, std::string_view name) {
  if (!value) return fail(member_problem(name, "is missing"));
  const auto problem = member_problem(name, "must be an unsigned 32-bit number");
  if (value->size() > kLongestCallbackText) return fail(problem);
  const auto number = Json::parse(*value);
  // Integers only: a fraction or a negative number names no callback.
  const bool in_range = number.is_number_unsigned()
                            ? number.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                            : number.is_number_integer() && number.get<std::int64_t>() >= 0;
  if (!in_range) return fail(problem);
  return static_cast<std::uint32_t>(number.get<std::uint64_t>());
}

bool is_null_or_absent(std::optional<std::string_view> value) { return !value || *value == "null"; }

/// Why one header of the options cannot be sent, if it cannot.
std::optional<std::string> header_problem(std::string_view quoted_name, std::string_view value) {
  const JsonString name(quoted_name);
  if (!value.starts_with('"'))
    return member_problem(problem_text({"options.headers.", name.value()}), "must be a string");
  const JsonString text(value);
  if (is_valid_header_name(name.value()) && is_valid_header_value(text.value())) return std::nullopt;
  return problem_text({"invalid header `", name.value(), "` `", text.value(), "`"});
}

/// The problem that reading the headers into the library's tree would show first: the
/// tree keeps the last member of each name, in the order of the names. Found by sorting
/// where each member starts, so that even countless headers cost a few bytes each here.
std::optional<std::string> first_header_problem_in_name_order(std::string_view headers) {
  std::vector<std::size_t> starts;
  for_each_json_member(headers, [&](std::string_view name, std::string_view) {
    starts.push_back(static_cast<std::size_t>(name.data() - headers.data()));
  });
  const auto name_at = [&](std::size_t start) { return JsonString(json_string_at(headers, start)); };
  std::sort(starts.begin(), starts.end(), [&](std::size_t a, std::size_t b) {
    const auto a_name = name_at(a), b_name = name_at(b);
    return a_name.value() != b_name.value() ? a_name.value() < b_name.value() : a < b;
  });
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const bool repeated_later = i + 1 < starts.size() && name_at(starts[i + 1]).value() == name_at(starts[i]).value();
    if (repeated_later) continue;
    const auto member = json_member_at(headers, starts[i]);
    if (auto problem = header_problem(member.name, member.value)) return problem;
  }
  return std::nullopt;
}

/// Checks the headers of the options without building them: they are built only for a
/// call that is admitted (`ReadMessage::finish`).
Expected<void> check_headers(std::optional<std::string_view> headers) {
  if (is_null_or_absent(headers)) return {};
  if (!headers->starts_with('{')) return fail(member_problem("options.headers", "must be an object"));
  // Pages send valid headers; only then is there a problem to look for in name order.
  bool all_valid = true;
  for_each_json_member(*headers, [&](std::string_view name, std::string_view value) {
    all_valid = all_valid && !header_problem(name, value);
  });
  if (all_valid) return {};
  if (auto problem = first_header_problem_in_name_order(*headers)) return fail(std::move(*problem));
  return {};
}

Expected<bool> blocked_option(std::optional<std::string_view> blocked) {
  if (is_null_or_absent(blocked)) return false;
  if (*blocked != "true" && *blocked != "false") {
    return fail(member_problem("options.customProtocolIpcBlocked", "must be a boolean"));
  }
  return *blocked == "true";
}

/// What the optional "options" member says, its headers left as text.
struct Options {
  std::optional<std::string_view> headers;
  bool custom_protocol_blocked = false;
};

Expected<Options> read_options(std::optional<std::string_view> options) {
  if (is_null_or_absent(options)) return Options{};
  if (!options->starts_with('{')) return fail(member_problem("options", "must be an object or null"));
  constexpr std::string_view kNames[] = {"headers", "customProtocolIpcBlocked"};
  std::optional<std::string_view> found[std::size(kNames)];
  find_last_json_members(*options, kNames, found);
  auto headers = check_headers(found[0]);
  if (!headers) return fail(headers.error());
  const auto blocked = blocked_option(found[1]);
  if (!blocked) return fail(blocked.error());
  return Options{is_null_or_absent(found[0]) ? std::nullopt : found[0], *blocked};
}

HeaderMap build_headers(std::optional<std::string_view> headers) {
  HeaderMap map;
  if (!headers) return map;
  const auto object = Json::parse(*headers);
  for (const auto& [name, value] : object.items()) map.append(name, value.get_ref<const std::string&>());
  return map;
}

/// A message as read and checked, its values still text in the message: the rest of the
/// call is built only once it is admitted (`finish`), so that a call that is dropped or
/// refused costs nothing beyond the message, whatever and wherever its bulk is.
struct ReadMessage {
  JsonString command;
  std::uint32_t callback;
  std::uint32_t error;
  std::string_view payload;
  Options options;
  JsonString invoke_key;
  url::Url url;

  CallHead head() const noexcept { return {.command = command.value(), .invoke_key = invoke_key.value(), .url = url}; }

  WebMessage finish() && {
    return {.call = {.command = std::string(command.value()),
                     .callback = callback,
                     .error = error,
                     .url = std::move(url),
                     .body = Json::parse(payload),
                     .headers = build_headers(options.headers),
                     .invoke_key = std::string(invoke_key.value())},
            .custom_protocol_blocked = options.custom_protocol_blocked};
  }
};

/// The members a web message is read from, in the order they are checked.
enum Member : std::size_t { kCmd, kCallback, kError, kPayload, kOptions, kKey, kMemberCount };
constexpr std::string_view kMemberNames[kMemberCount] = {"cmd",     "callback", "error",
                                                         "payload", "options",  names::kInvokeKeyField};

Expected<ReadMessage> read_message(std::string_view text, std::string_view document_url) {
  if (auto error = is_plainly_well_formed(text) ? std::nullopt : json_syntax_error(text))
    return fail(std::move(*error));
  const auto object = trimmed_json_value(text);
  if (!object.starts_with('{')) return fail("invalid web message: not a JSON object");
  std::optional<std::string_view> members[kMemberCount];
  find_last_json_members(object, kMemberNames, members);

  auto command = string_member(members[kCmd], kMemberNames[kCmd]);
  if (!command) return fail(command.error());
  const auto callback = callback_member(members[kCallback], kMemberNames[kCallback]);
  if (!callback) return fail(callback.error());
  const auto error = callback_member(members[kError], kMemberNames[kError]);
  if (!error) return fail(error.error());
  if (!members[kPayload]) return fail(member_problem(kMemberNames[kPayload], "is missing"));
  auto options = read_options(members[kOptions]);
  if (!options) return fail(options.error());
  auto key = string_member(members[kKey], kMemberNames[kKey]);
  if (!key) return fail(key.error());
  // Web views report only URLs they have parsed; a call from anywhere else is refused
  // unanswered, like an unreadable message.
  auto url = url::Url::parse(document_url);
  if (!url) return fail("invalid web message: the posting document's URL does not parse");

  return ReadMessage{.command = std::move(command).value(),
                     .callback = *callback,
                     .error = *error,
                     .payload = *members[kPayload],
                     .options = *options,
                     .invoke_key = std::move(key).value(),
                     .url = *std::move(url)};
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

  const auto head = read->head();
  const bool may_stream = head.command != names::kChannelFetchCommand && !read->options.custom_protocol_blocked;
  auto responder = make_script_responder(
      {.web_view = m_source.web_view, .callback = read->callback, .error = read->error, .may_stream = may_stream},
      m_evaluate, m_channels);
  const auto admitted = m_dispatcher.admit(head, m_source, responder);
  if (!admitted) return;
  m_dispatcher.run(std::move(read).value().finish().call, *admitted, responder);
}

void WebMessageEndpoint::report(std::string_view problem) const {
  if (problem.size() > kReportLimit) problem = problem.substr(0, kReportLimit);
  (void)m_evaluate(m_source.web_view, console_error_script(problem));
}

}  // namespace quorix::bridge
