// Reads page-supplied invoke-endpoint requests: the input's lines are the path, the
// Content-Type, the two callback headers and the Origin, the rest the body. Reading
// never fails other than by its result, and a request that reads names its callbacks as
// the decimal reader does and carries a command that is valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/decimal.hpp"
#include "bridge/http_reply.hpp"
#include "access/page_library_names.hpp"
#include "bridge/request_reader.hpp"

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

  HttpRequest request{.method = "POST", .url = "http://ipc.localhost/" + std::string(path), .headers = {},
                      .body = std::string(input)};
  if (!type.empty()) request.headers.append("Content-Type", std::string(type));
  request.headers.append(std::string(names::kCallbackHeader), std::string(callback));
  request.headers.append(std::string(names::kErrorHeader), std::string(error));
  request.headers.append(std::string(names::kInvokeKeyHeader), "0123456789abcdefghij");
  request.headers.append("Origin", std::string(origin));

  const auto read = read_invoke_request(std::move(request));
  if (!read) {
    if (reply_response(failure(read.error())).status != 200) std::abort();
    return 0;
  }
  if (parse_decimal_u32(callback) != read->callback || parse_decimal_u32(error) != read->error) std::abort();
  (void)nlohmann::json(read->command).dump();  // throws, and so fails, on ill-formed UTF-8
  return 0;
}
