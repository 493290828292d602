// One request to the invoke endpoint, from bytes: a flag byte (bit 0: send the run's
// invoke key), then "METHOD PATH", header lines "Name: value", an empty line and the
// body. Properties: at most one response; every response carries the CORS headers; a
// POST without the right key never gets a 200 reply; the body of a 500 is text.
#include <cstdint>
#include <cstdlib>

#include "bridge/invoke_endpoint.hpp"
#include "access/page_library_names.hpp"
#include "fuzz/fuzz_host.hpp"

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static fuzzing::FuzzHost host;
  static const bridge::InvokeEndpoint endpoint(*host.dispatcher, host.source, [] { return true; });

  const bool right_key = (data[0] & 1) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  auto [head, body] = fuzzing::split_once(input, "\n\n");
  auto [request_line, header_lines] = fuzzing::split_once(head, "\n");
  auto [method, path] = fuzzing::split_once(request_line, " ");

  bridge::HttpRequest request{.method = std::string(method), .url = "http://ipc.localhost" + std::string(path),
                              .body = std::string(body)};
  while (!header_lines.empty()) {
    auto [line, rest] = fuzzing::split_once(header_lines, "\n");
    auto [name, value] = fuzzing::split_once(line, ": ");
    request.headers.append(std::string(name), std::string(value));
    header_lines = rest;
  }
  if (right_key) request.headers.set(std::string(names::kInvokeKeyHeader), std::string(fuzzing::kInvokeKey));
  const bool posts_with_wrong_key =
      method == "POST" && request.headers.find(names::kInvokeKeyHeader) != std::optional(fuzzing::kInvokeKey);

  int responses = 0;
  endpoint.handle(std::move(request), [&](bridge::HttpResponse response) {
    ++responses;
    if (response.headers.find("Access-Control-Allow-Origin") != "*") std::abort();
    if (response.headers.find("Access-Control-Expose-Headers") != names::kResponseHeader) std::abort();
    if (response.status == 200 && posts_with_wrong_key) std::abort();
    if (response.status == 500 && response.headers.find("Content-Type") != "text/plain") std::abort();
  });
  if (responses > 1) std::abort();
  return 0;
}
