// Builds reply scripts around page- or command-supplied text. Quoting must be exactly
// reversible (a backslash before every backslash and single quote, line feeds and
// carriage returns as "\n" and "\r", nothing else), and a callback-runner script must
// embed its value unchanged or quoted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/callback_script.hpp"

namespace {

/// Undoes quoting; aborts on a bare quote or line break, and on a backslash that escapes
/// anything else than the four special bytes.
std::string unquote(std::string_view quoted) {
  std::string text;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    char c = quoted[i];
    if (c == '\'' || c == '\n' || c == '\r') std::abort();
    if (c == '\\') {
      if (++i == quoted.size()) std::abort();
      c = quoted[i];
      if (c == 'n') c = '\n';
      else if (c == 'r') c = '\r';
      else if (c != '\\' && c != '\'') std::abort();
    }
    text += c;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix::bridge;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (unquote(ScriptBuilder().quoted(input).build()) != input) std::abort();

  const std::string prefix = "window.__QUORIX_BRIDGE__.runCallback(7, ";
  const auto script = json_callback_script(7, input);
  if (!script.starts_with(prefix) || !script.ends_with(")")) std::abort();
  const auto value = std::string_view(script).substr(prefix.size(), script.size() - prefix.size() - 1);
  if (value != input) {
    if (!value.starts_with("JSON.parse('") || !value.ends_with("')")) std::abort();
    if (unquote(value.substr(12, value.size() - 14)) != input) std::abort();
  }
  if (bytes_callback_script(7, input).size() < prefix.size() + byte_array_size(input)) std::abort();
  return 0;
}
