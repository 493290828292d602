#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/script_builder.hpp"
#include "base/expected.hpp"

namespace quorix::bridge {

/// The scripts through which the host answers a page, and the way it has them run.

/// Evaluates `script` in the web view labelled `web_view`: queued to the UI thread, run
/// there in the order queued, fire and forget. Fails when that web view no longer
/// exists. Any thread.
using EvaluateScript = std::function<Expected<void>(std::string_view web_view, std::string script)>;

/// JSON texts longer than this that are objects or arrays reach the page through
/// "JSON.parse('...')" rather than as a script literal: the engine parses JSON far
/// faster than script source.
inline constexpr std::size_t kLiteralJsonLimit = 10240;

/// Whether the JSON text `json` is an object or an array: the values worth parsing
/// rather than running as script source, and worth sending through a channel.
inline bool is_object_or_array(std::string_view json) noexcept {
  return json.starts_with('[') || json.starts_with('{');
}

/// Adds "window.<bridge global>.runCallback(<id>, " to `script`: the opening of a
/// callback-runner script. The caller adds the value expression, then `close_callback`.
ScriptBuilder& open_callback(ScriptBuilder& script, std::uint32_t id);
/// Adds the ")" that ends a callback-runner call.
ScriptBuilder& close_callback(ScriptBuilder& script);

/// The callback-runner script that hands the callback `id` the value of the JSON text
/// `json`: the text itself, or "JSON.parse('<escaped text>')" when it is longer than
/// kLiteralJsonLimit and begins with "[" or "{". Any thread.
std::string json_callback_script(std::uint32_t id, std::string_view json);

/// The callback-runner script that hands the callback `id` the bytes `bytes` as a JSON
/// array of numbers, under the same rule as `json_callback_script`. Any thread.
std::string bytes_callback_script(std::uint32_t id, std::string_view bytes);

/// "console.error(<message as a JSON string>)": how the host reports a web message it
/// could not read. Any thread.
std::string console_error_script(std::string_view message);

}  // namespace quorix::bridge
