// Reads page-supplied web-message text. Reading never fails other than by its result;
// a message that reads carries only valid header fields, and its failure text can
// always be reported in the page console. The payload's value, built only once a call is
// admitted, is what the JSON library reads for it, and so is every failure's text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/callback_script.hpp"
#include "bridge/web_message.hpp"
#include "tests/support/json_library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix::bridge;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto message = read_web_message(input, "https://erp.example/");
  if (const auto error = quorix::testing::library_parse_error(input)) {
    if (message || message.error() != *error) std::abort();
    return 0;
  }
  if (message && message->call.body != InvokeBody(nlohmann::json::parse(input).at("payload"))) std::abort();
  if (!message) {
    if (!console_error_script(message.error()).starts_with("console.error(\"")) std::abort();
    return 0;
  }
  for (const auto& [name, value] : message->call.headers.entries()) {
    if (!is_valid_header_name(name) || !is_valid_header_value(value)) std::abort();
  }
  return 0;
}
