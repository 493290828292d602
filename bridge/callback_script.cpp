/*
 * Builds the script texts that deliver results to page callbacks or report an error on the
 * console. Both callback forms open the call, add one value expression and close it before
 * building, all on one builder.
 */
#include "bridge/callback_script.hpp"

#include <nlohmann/json.hpp>

#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

bool is_object_or_array(std::string_view json) { return json.starts_with('[') || json.starts_with('{'); }

}  // namespace

ScriptBuilder& open_callback(ScriptBuilder& script, std::uint32_t id) {
  return script.text("window.").text(names::kBridgeGlobal).text(".runCallback(").number(id).text(", ");
}

ScriptBuilder& close_callback(ScriptBuilder& script) { return script.text(")"); }

std::string json_callback_script(std::uint32_t id, std::string_view json) {
  ScriptBuilder script;
  open_callback(script, id);
  // The limit itself still goes out as a literal: 10240 bytes stay inline, 10241 are parsed. Long
  // strings and other scalars stay inline at any size.
  if (json.size() > kLiteralJsonLimit && is_object_or_array(json)) {
    script.text("JSON.parse('").quoted(json).text("')");
  } else {
    // The text becomes script source unchanged, so it must already be valid JSON.
    script.text(json);
  }
  return close_callback(script).build();
}

std::string bytes_callback_script(std::uint32_t id, std::string_view bytes) {
  ScriptBuilder script;
  open_callback(script, id);
  // The array's text needs no escaping: it holds only digits, commas and brackets.
  if (byte_array_size(bytes) > kLiteralJsonLimit) {
    script.text("JSON.parse('").byte_array(bytes).text("')");
  } else {
    script.byte_array(bytes);
  }
  return close_callback(script).build();
}

std::string console_error_script(std::string_view message) {
  // Replacing ill-formed UTF-8 keeps the report readable whatever bytes it quotes.
  const auto literal = nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The dumped literal already carries its quotes and escapes, so it goes in as plain text;
  // quoting it again would escape it twice.
  return ScriptBuilder().text("console.error(").text(literal).text(")").build();
}

}  // namespace quorix::bridge
