// Peak memory of handling one 64 MiB web message, as a multiple of the message's size.
// Each measurement runs in a child process of its own, so that neither the allocator's
// cached memory nor earlier benchmarks count: the child resets its peak resident size
// (Linux "clear_refs"), makes the message, hands it to the web-message endpoint and
// reports how far its resident memory rose, the message itself included. Next to it, the
// time that parsing the message alone takes.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "access/page_library_names.hpp"
#include "bridge/web_message.hpp"
#include "refusing_host.hpp"

namespace quorix::bridge {
namespace {

constexpr std::size_t kMessageSize = 64u << 20;

/// A call to "plugin:opener|open_url" whose payload makes the message `size` bytes: one
/// long string (kind 0, like a file sent as text), or list rows (kind 1, ordinary JSON
/// with many small values).
std::string message(std::int64_t kind, std::size_t size) {
  std::string text = R"({"cmd":"plugin:opener|open_url","callback":1,"error":2,"payload":{"value":)";
  const std::string tail = R"(},")" + std::string(names::kInvokeKeyField) + R"(":")" + std::string(kBenchKey) + R"("})";
  const auto room = size - text.size() - tail.size();
  text.reserve(size);
  if (kind == 0) {
    text += '"';
    text.append(room - 2, 'b');
    text += '"';
  } else {
    text += '[';
    for (int row = 0; text.size() + 200 < size - tail.size(); ++row) {
      if (row > 0) text += ',';
      text += R"({"id":)" + std::to_string(row) + R"(,"customer":"Distribuciones Norte SA","date":"2024-03-18","total":1234.5,"open":true})";
    }
    text += ']';
    text.append(size - tail.size() - text.size(), ' ');
  }
  text += tail;
  return text;
}

/// A line of /proc/self/status ("VmRSS", "VmHWM") in bytes.
std::size_t status_bytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line[field.size()] == ':') return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

struct Figures {
  double peak_bytes;
  double handle_seconds;
};

/// In a child process: the rise of the resident memory while the message is made and
/// handled, and the time the handling held the calling thread.
Figures measure_in_child(std::int64_t kind) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    RefusingHost host;
    const WebMessageEndpoint endpoint(host.dispatcher, host.source(), [] { return true; },
                                      [](std::string_view, std::string) -> Expected<void> { return {}; }, host.channels);
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto before = status_bytes("VmRSS");
    auto text = message(kind, kMessageSize);
    const auto start = std::chrono::steady_clock::now();
    endpoint.handle(text, "https://erp.quorix.app/");
    const std::chrono::duration<double> held = std::chrono::steady_clock::now() - start;
    const Figures figures{static_cast<double>(status_bytes("VmHWM") - before), held.count()};
    (void)!write(pipe_ends[1], &figures, sizeof figures);
    _exit(0);
  }
  close(pipe_ends[1]);
  Figures figures{};
  (void)!read(pipe_ends[0], &figures, sizeof figures);
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  return figures;
}

void web_message_peak_memory(benchmark::State& state) {
  Figures figures{};
  for (auto _ : state) {
    figures = measure_in_child(state.range(0));
    state.SetIterationTime(figures.handle_seconds);
  }
  state.counters["peak_MiB"] = figures.peak_bytes / (1 << 20);
  state.counters["peak_per_message_size"] = figures.peak_bytes / static_cast<double>(kMessageSize);
}
// Argument: 0 one long string, 1 list rows. The time is the handling's alone.
BENCHMARK(web_message_peak_memory)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Parsing the same message alone: the time the handling may hold the UI thread.
void web_message_parse_alone(benchmark::State& state) {
  const auto text = message(state.range(0), kMessageSize);
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(web_message_parse_alone)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorix::bridge
