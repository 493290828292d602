#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/channel.hpp"
#include "bridge/facility.hpp"
#include "bridge/invoke_request.hpp"
#include "base/expected.hpp"

namespace quorix::bridge {

/// Reads a command's named arguments from its call's body: each argument is the member
/// of the body's JSON object under its key (a body that is not an object has no
/// members). Every failure is a text meant for the call's failure reply. Any thread.
class CommandArgs {
 public:
  /// `command` is the command's name (the part of the key after "|", or the whole key
  /// of an application command); both it and `body` must outlive the reader.
  CommandArgs(std::string_view command, const InvokeBody& body) noexcept : m_command(command), m_body(body) {}

  /// The argument under `key`, read as T. Fails when `key` is empty (an argument
  /// without a name cannot be required), when the body is bytes, when the member is
  /// missing, or when its value cannot be read as T (with the JSON reader's message).
  template <class T>
  Expected<T> required(std::string_view key) const {
    auto value = member(key, Need::required);
    if (!value) return fail(value.error());
    return read<T>(key, **value);
  }

  /// The argument under `key`, read as T; nullopt when it is not given (no name, no such
  /// member, or null). Fails like `required` for a bytes body or an unreadable value.
  template <class T>
  Expected<std::optional<T>> optional(std::string_view key) const {
    auto value = member(key, Need::optional);
    if (!value) return fail(value.error());
    if (!*value || (*value)->is_null()) return std::optional<T>();
    auto read_value = read<T>(key, **value);
    if (!read_value) return fail(read_value.error());
    return std::optional<T>(std::move(read_value).value());
  }

  /// The channel argument under `key`, bound to the calling web view. Fails like
  /// `required`, and for a string not of the form "__CHANNEL__:<id>" with
  /// "invalid channel value `<string>`, expected a string in the `__CHANNEL__:ID` format".
  Expected<Channel> channel(std::string_view key, const CallContext& call) const;

 private:
  enum class Need { required, optional };

  /// The member under `key`; null for an optional argument that is not given.
  Expected<const nlohmann::json*> member(std::string_view key, Need need) const;
  std::string invalid_args(std::string_view key, const char* reader_message) const;

  template <class T>
  Expected<T> read(std::string_view key, const nlohmann::json& value) const {
    try {
      return value.get<T>();
    } catch (const nlohmann::json::exception& error) {
      return fail(invalid_args(key, error.what()));
    }
  }

  std::string_view m_command;
  const InvokeBody& m_body;
};

}  // namespace quorix::bridge
