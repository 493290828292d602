#include "shell/gtk/web_messages.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bridge/page_scripts.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace quorix::shell::gtk {
namespace {

/// The relay's script world: only there is the engine's message function offered.
constexpr const char* kRelayWorld = "quorix-message-relay";

/// The engine's message function inside the relay's world, bound to its handler object.
std::string native_post_expression() {
  const std::string handler = "window.webkit.messageHandlers." + std::string(kMessageChannel);
  return handler + ".postMessage.bind(" + handler + ")";
}

/// The UTF-8 text of a string value, held by the engine's bytes.
class StringBytes {
 public:
  explicit StringBytes(JSCValue* value) : m_bytes(jsc_value_to_string_as_bytes(value), &g_bytes_unref) {}

  std::string_view text() const noexcept {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(m_bytes.get(), &size));
    return data ? std::string_view(data, size) : std::string_view();
  }

 private:
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> m_bytes;
};

}  // namespace

void add_message_relay(WebKitUserContentManager* content) {
  const std::string relay = bridge::message_relay_script(native_post_expression());
  WebKitUserScript* script =
      webkit_user_script_new_for_world(relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  if (!webkit_user_content_manager_register_script_message_handler_in_world(content, kMessageChannel, kRelayWorld)) {
    throw std::runtime_error("the web view's message channel cannot be set up");
  }
}

std::size_t receive_relayed_message(WebKitJavascriptResult* result, const OwnViewToken& token,
                                    const MessageHandler& handler, const RunInPage& run_in_page) {
  // The relay posts [document URL, message or null, token]; nothing else can post here.
  JSCValue* relayed = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_array(relayed)) return 0;
  const auto document = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(relayed, 0));
  const auto message = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(relayed, 1));
  const auto relayed_token = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(relayed, 2));
  if (!jsc_value_is_string(document.get()) || !jsc_value_is_string(relayed_token.get())) return 0;
  if (!token.matches(StringBytes(relayed_token.get()).text())) return 0;
  const StringBytes document_url(document.get());
  // Read in place: a message may be tens of mebibytes.
  std::optional<StringBytes> text;
  if (jsc_value_is_string(message.get())) text.emplace(message.get());
  const auto posted = text ? std::optional<std::string_view>(text->text()) : std::nullopt;
  take_in_posted_value({.message = posted, .document_url = document_url.text()}, handler, run_in_page);
  return posted ? posted->size() : 0;
}

}  // namespace quorix::shell::gtk
