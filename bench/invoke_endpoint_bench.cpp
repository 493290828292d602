// A refused page call through the whole invoke endpoint (reading the request, the
// invoke-key test, the access check and the reply), next to parsing the same request's
// JSON body alone: the endpoint's own work should cost at most as much again.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "access/page_library_names.hpp"
#include "refusing_host.hpp"
#include "bridge/invoke_endpoint.hpp"

namespace quorix::bridge {
namespace {

/// Request bodies: 0 is an opener call as the external opener's link script sends it;
/// 1 is a 4 KiB form (an order with its lines), for a call whose body outweighs the rest.
std::string body(std::int64_t kind) {
  if (kind == 0) return R"({"url":"https://docs.example.com/guides/orders/export?format=csv&range=2024-01"})";
  std::string form = R"({"order":{"customer":"Distribuciones Norte SA","lines":[)";
  for (int line = 0; form.size() < 4000; ++line) {
    if (line > 0) form += ',';
    form += R"({"item":)" + std::to_string(line) + R"(,"name":"Tornillo M8 x 40","qty":12,"price":0.35,"tax":21})";
  }
  return form + "]}}";
}

HttpRequest refused_call(std::string body_text) {
  HttpRequest request{.method = "POST", .url = "http://ipc.localhost/plugin%3Aopener%7Copen_url", .headers = {},
                      .body = std::move(body_text)};
  request.headers.append("Origin", "https://erp.quorix.app");
  request.headers.append("Content-Type", "application/json");
  request.headers.append(std::string(names::kCallbackHeader), "3141592653");
  request.headers.append(std::string(names::kErrorHeader), "2718281828");
  request.headers.append(std::string(names::kInvokeKeyHeader), std::string(kBenchKey));
  request.headers.append("Accept", "*/*");
  request.headers.append("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120.0");
  return request;
}

/// The refusing host with its invoke endpoint.
struct RefusingEndpoint {
  RefusingHost host;
  InvokeEndpoint endpoint{host.dispatcher, host.source(), [] { return true; }};
};

void refused_call_through_the_endpoint(benchmark::State& state) {
  RefusingEndpoint host;
  const auto prototype = refused_call(body(state.range(0)));
  for (auto _ : state) {
    // Copying the request stands in for the backend building it from the engine's.
    host.endpoint.handle(prototype, [](HttpResponse response) { benchmark::DoNotOptimize(response.body.data()); });
  }
}
BENCHMARK(refused_call_through_the_endpoint)->Arg(0)->Arg(1);

void parsing_the_body_alone(benchmark::State& state) {
  const auto text = body(state.range(0));
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(parsing_the_body_alone)->Arg(0)->Arg(1);

}  // namespace
}  // namespace quorix::bridge
