#include "shell/win32/web_messages.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/posted_string.hpp"
#include "shell/win32/com_ptr.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using quorix::win32::to_utf8;

/// The JSON form of the posted value, in UTF-8: the string form is an LPWSTR, which would
/// end at a U+0000 inside the message. nullopt when the runtime has none.
std::optional<std::string> posted_json(webview2::ICoreWebView2WebMessageReceivedEventArgs* args) {
  auto json = take_text([&](LPWSTR* out) { return args->get_WebMessageAsJson(out); });
  if (!json) return std::nullopt;
  return to_utf8(json.get());
}

}  // namespace

void receive_web_message(webview2::ICoreWebView2WebMessageReceivedEventArgs* args, const MessageHandler& handler,
                         const RunInPage& run_in_page) {
  auto json = posted_json(args);
  const auto source = take_text([&](LPWSTR* out) { return args->get_Source(out); });
  if (!json || !source) return;
  // Decoded from the only copy kept: at no time is more of a large message held than the
  // runtime's UTF-16 copy (freed above) and one UTF-8 copy.
  const auto message = bridge::posted_string_from_json(std::move(*json));
  const auto document_url = to_utf8(source.get());
  take_in_posted_value({.message = message ? std::optional<std::string_view>(*message) : std::nullopt,
                        .document_url = document_url},
                       handler, run_in_page);
}

}  // namespace quorix::shell::win32
