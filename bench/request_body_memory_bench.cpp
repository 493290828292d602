// Peak memory of refusing a request body past the per-body limit, as a multiple of the
// body's size, and what the host adds to the body itself. Each measurement runs in a child
// process of its own, so that neither the allocator's cached memory nor earlier benchmarks
// count: the child resets its peak resident size (Linux "clear_refs"), makes the body (the
// engine's copy, which the host reads from), reads it through the backends' reading code
// and reports how far its resident memory rose, the body itself included. The body is a
// page's `new Uint8Array(2 ** 30)`.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peak_memory_in_child.hpp"
#include "shell/request_body.hpp"

namespace quorix::shell {
namespace {

constexpr std::size_t kBodySize = std::size_t{1} << 30;

/// How the body reaches the host.
enum Shape : std::int64_t {
  /// With its size, as both engines hand a page's body over: refused before any read.
  kSizeDeclared,
  /// Without a size: read until it passes the limit.
  kNoSize,
  /// With a size of 1 KiB: read until it passes the limit.
  kSizeUnderstated,
  /// Four bodies without a size read at once, a read of each in turn, as the GTK backend
  /// interleaves its reads: the budget refuses what the limit does not.
  kFourAtOnce,
};

/// One body being read from the engine's copy.
struct Read {
  explicit Read(std::optional<std::uint64_t> declared) : reader(declared) {}
  RequestBodyReader reader;
  std::size_t position = 0;
  bool done = false;

  /// One read into the reader's next room; false once the body is refused or read.
  bool step(const std::string& body) {
    const auto room = reader.room();
    if (room.empty()) return false;
    const std::size_t count = std::min(room.size(), body.size() - position);
    std::memcpy(room.data(), body.data() + position, count);
    position += count;
    reader.took(count);
    return count > 0 && !reader.refusal();
  }
};

struct Figures {
  double peak_bytes;
  double read_seconds;
  int refused_too_large;
  int refused_over_budget;
};

std::optional<std::uint64_t> declared_size(std::int64_t shape) {
  if (shape == kSizeDeclared) return kBodySize;
  if (shape == kSizeUnderstated) return 1024;
  return std::nullopt;
}

/// In the child process: the readers' outcome, with the time the reading held the thread.
Figures read_and_refuse(std::int64_t shape, const std::string& body) {
  const int bodies = shape == kFourAtOnce ? 4 : 1;
  std::vector<std::unique_ptr<Read>> reads;
  for (int i = 0; i < bodies; ++i) reads.push_back(std::make_unique<Read>(declared_size(shape)));
  const auto start = std::chrono::steady_clock::now();
  for (bool reading = true; reading;) {
    reading = false;
    for (auto& read : reads) {
      if (!read->done) read->done = !read->step(body);
      reading = reading || !read->done;
    }
  }
  const std::chrono::duration<double> held = std::chrono::steady_clock::now() - start;
  Figures figures{0, held.count(), 0, 0};
  for (const auto& read : reads) {
    if (read->reader.refusal() == BodyRefusal::too_large) ++figures.refused_too_large;
    if (read->reader.refusal() == BodyRefusal::over_budget) ++figures.refused_over_budget;
  }
  return figures;
}

Figures measure_in_child(std::int64_t shape) {
  const auto in_child = bench::peak_memory_in_child([&] {
    const std::string body(kBodySize, 'b');
    return read_and_refuse(shape, body);
  });
  auto figures = in_child.result;
  figures.peak_bytes = in_child.peak_bytes;
  return figures;
}

void request_body_refusal_peak_memory(benchmark::State& state) {
  Figures figures{};
  for (auto _ : state) {
    figures = measure_in_child(state.range(0));
    state.SetIterationTime(figures.read_seconds);
  }
  state.counters["peak_MiB"] = figures.peak_bytes / (1 << 20);
  state.counters["peak_per_body_size"] = figures.peak_bytes / static_cast<double>(kBodySize);
  state.counters["added_MiB"] = (figures.peak_bytes - static_cast<double>(kBodySize)) / (1 << 20);
  state.counters["refused_413"] = figures.refused_too_large;
  state.counters["refused_503"] = figures.refused_over_budget;
}
// Argument: the shape above. The time is the reading's alone.
BENCHMARK(request_body_refusal_peak_memory)
    ->Arg(kSizeDeclared)
    ->Arg(kNoSize)
    ->Arg(kSizeUnderstated)
    ->Arg(kFourAtOnce)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorix::shell
