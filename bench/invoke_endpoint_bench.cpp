// A refused page call through the whole invoke endpoint (reading the request, the
// invoke-key test, the access check and the reply), next to parsing the same request's
// JSON body alone: the endpoint's own work should cost at most as much again.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "context/app_config.hpp"
#include "bridge/invoke_endpoint.hpp"
#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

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
  request.headers.append(std::string(names::kInvokeKeyHeader), std::string(kKey));
  request.headers.append("Accept", "*/*");
  request.headers.append("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120.0");
  return request;
}

/// This application's dispatch: empty grants, the opener's facility name registered.
struct RefusingHost {
  RefusingHost()
      : authority(std::move(access::AccessAuthority::build(context::application_grants())).value()),
        opener("opener"),
        dispatcher(std::string(kKey), *authority, {&opener},
                   [](std::string_view, InvokeRequest&, const CallContext&, const Responder&) { return false; }, {},
                   CallServices{.tasks = tasks, .channels = channels}),
        endpoint(dispatcher, {.window = "main", .web_view = "main", .app_url = *url::Url::parse("https://erp.quorix.app/")},
                 [] { return true; }) {}

  std::unique_ptr<access::AccessAuthority> authority;
  TaskPool tasks{1};
  ChannelHub channels{[](std::string_view, std::string) -> Expected<void> { return {}; }};
  UnhandledFacility opener;
  Dispatcher dispatcher;
  InvokeEndpoint endpoint;
};

void refused_call_through_the_endpoint(benchmark::State& state) {
  RefusingHost host;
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
