// Builds reply scripts around page- or command-supplied text. Quoting must be exactly
// reversible (a backslash before every backslash and single quote, nothing else), and
// a callback-runner script must embed its value unchanged or quoted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/callback_script.hpp"

namespace {

/// Undoes quoting; aborts on a backslash that escapes anything but a special byte.
std::string unquote(std::string_view quoted) {
  std::string text;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\'') std::abort();
    if (quoted[i] == '\\') {
      if (++i == quoted.size() || (quoted[i] != '\\' && quoted[i] != '\'')) std::abort();
    }
    text += quoted[i];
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
