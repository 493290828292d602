// Building the callback-runner script for a JSON reply, next to one copy of the same
// bytes into a fresh buffer: the script should cost at most three copies, at every size.

#include <benchmark/benchmark.h>

#include <string>

#include "bridge/callback_script.hpp"

namespace quorix::bridge {
namespace {

/// A JSON array of records like a list screen's rows, `size` bytes long. One field in
/// `escape_every` rows holds text that needs escaping (a quote and an apostrophe, a
/// Windows path); the rest is the plain text, numbers and dates most replies are made of.
std::string json_rows(std::size_t size, int escape_every) {
  std::string text = "[";
  for (int row = 0; text.size() < size; ++row) {
    if (row > 0) text += ',';
    text += R"({"id":)" + std::to_string(row) + R"(,"customer":"Distribuciones Norte SA","date":"2024-03-18",)";
    text += row % escape_every == 0 ? R"("note":"O'Brien \"Ltd\" C:\\Exports",)" : R"("note":"entrega parcial",)";
    text += R"("total":1234.5,"open":true})";
  }
  text.resize(size - 1);
  text += ']';
  return text;
}

void callback_script(benchmark::State& state) {
  const auto json = json_rows(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    auto script = json_callback_script(4000000000u, json);
    benchmark::DoNotOptimize(script.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Second argument: one row in this many needs escaping (1: every row).
BENCHMARK(callback_script)->ArgsProduct({{1 << 10, 1 << 20, 16 << 20}, {1, 20}});

void one_copy(benchmark::State& state) {
  const auto json = json_rows(static_cast<std::size_t>(state.range(0)), 20);
  for (auto _ : state) {
    std::string copy(json);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(one_copy)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
}  // namespace quorix::bridge
