/*
 * Finds a command's arguments in the JSON object of the call's body and words the failures; a
 * channel argument is read as a string, parsed for its identifier, then opened on the hub for the
 * calling web view.
 */
#include "bridge/command_args.hpp"

namespace quorix::bridge {

Expected<Channel> CommandArgs::channel(std::string_view key, const CallContext& call) const {
  auto text = required<std::string>(key);
  if (!text) return fail(text.error());
  const auto id = parse_channel_argument(*text);
  if (!id) {
    return fail("invalid channel value `" + *text + "`, expected a string in the `__CHANNEL__:ID` format");
  }
  return call.services.channels.open(call.web_view, *id);
}

Expected<const nlohmann::json*> CommandArgs::member(std::string_view key, Need need) const {
  // Tested before the kind of body, so an optional argument without a name counts as not given
  // even when the body is bytes.
  if (key.empty()) {
    if (need == Need::optional) return static_cast<const nlohmann::json*>(nullptr);
    return fail("command " + std::string(m_command) + " has an argument with no name with a non-optional value");
  }
  const auto* json = std::get_if<nlohmann::json>(&m_body);
  if (!json) {
    return fail("command " + std::string(m_command) + " expected a value for key " + std::string(key) +
                " but the IPC call used a bytes payload");
  }
  if (json->is_object()) {
    // The pointer leads into the body, not to a copy. A member that is JSON null is still found
    // here; `optional` tests for null itself.
    if (auto found = json->find(key); found != json->end()) return &*found;
  }
  if (need == Need::optional) return static_cast<const nlohmann::json*>(nullptr);
  return fail("command " + std::string(m_command) + " missing required key " + std::string(key));
}

std::string CommandArgs::invalid_args(std::string_view key, const char* reader_message) const {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(m_command) + "`: " + reader_message;
}

}  // namespace quorix::bridge
