// Reads page-supplied invoke-endpoint requests: the input's lines are the path, the
// Content-Type, the two callback headers and the Origin, the rest the body. Reading
// never fails other than by its result, and a request that reads names its callbacks as
// the decimal reader does and carries a command that is valid UTF-8. A JSON body, checked
// without being built and built later, is what the JSON library reads, and a malformed
// one fails with the library's own text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "access/page_library_names.hpp"
#include "bridge/decimal.hpp"
#include "bridge/http_reply.hpp"
#include "bridge/invoke_endpoint.hpp"

namespace {

std::string_view next_line(std::string_view& input) {
  const auto end = input.find('\n');
  const auto line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  using namespace quorix::bridge;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto path = next_line(input);
  const auto type = next_line(input);
  const auto callback = next_line(input);
  const auto error = next_line(input);
  const auto origin = next_line(input);

  const std::string body(input);
  HttpRequest request{.method = "POST", .url = "http://ipc.localhost/" + std::string(path), .headers = {},
                      .body = body};
  if (!type.empty()) request.headers.append("Content-Type", std::string(type));
  request.headers.append(std::string(names::kCallbackHeader), std::string(callback));
  request.headers.append(std::string(names::kErrorHeader), std::string(error));
  request.headers.append(std::string(names::kInvokeKeyHeader), "0123456789abcdefghij");
  request.headers.append("Origin", std::string(origin));

  const auto read = read_invoke_request(std::move(request));
  const auto library_reading = [&]() -> std::string {
    try {
      return nlohmann::json::parse(body).dump();
    } catch (const nlohmann::json::exception& failure) {
      return failure.what();
    }
  };
  if (!read && read.error().starts_with("[json.exception.") && read.error() != library_reading()) std::abort();
  const auto* json_body = read ? std::get_if<nlohmann::json>(&read->body) : nullptr;
  if (json_body && !body.empty() && json_body->dump() != library_reading()) std::abort();
  if (!read) {
    if (reply_response(failure(read.error())).status != 200) std::abort();
    return 0;
  }
  if (parse_decimal_u32(callback) != read->callback || parse_decimal_u32(error) != read->error) std::abort();
  (void)nlohmann::json(read->command).dump();  // throws, and so fails, on ill-formed UTF-8
  return 0;
}
