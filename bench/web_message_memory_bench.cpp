// Peak memory of handling one 64 MiB web message, as a multiple of the message's size,
// for each place a page may put the bulk, with the right invoke key and a wrong one.
// Each measurement runs in a child process of its own, so that neither the allocator's
// cached memory nor earlier benchmarks count: the child resets its peak resident size
// (Linux "clear_refs"), makes the message, hands it to the web-message endpoint and
// reports how far its resident memory rose, the message itself included. Next to it, the
// time that parsing the message alone takes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "access/page_library_names.hpp"
#include "bridge/web_message.hpp"
#include "peak_memory_in_child.hpp"
#include "refusing_host.hpp"

namespace quorix::bridge {
namespace {

constexpr std::size_t kMessageSize = 64u << 20;

/// Where a message carries its bulk.
enum Shape : std::int64_t {
  kPayloadString,  // one long string in "payload", like a file sent as text
  kPayloadRows,    // list rows in "payload": ordinary JSON with many small values
  kHeaders,        // countless small headers in "options.headers"
  kUnknownMember,  // a member that no reader asks for, of small arrays
  kCommand,        // one long "cmd"
  kLibraryRead,    // the long string beside a number that the fast pass leaves to the library
};

// Each bulk is written in place, up to `end` bytes of the message, so that making the
// message costs no copy of it.

void append_long_string(std::string& text, std::size_t end) {
  text += '"';
  text.append(end - text.size() - 1, 'b');
  text += '"';
}

void append_list_rows(std::string& text, std::size_t end) {
  text += '[';
  for (int row = 0; text.size() + 200 < end; ++row) {
    if (row > 0) text += ',';
    text += R"({"id":)" + std::to_string(row) +
            R"(,"customer":"Distribuciones Norte SA","date":"2024-03-18","total":1234.5,"open":true})";
  }
  text += ']';
}

void append_small_arrays(std::string& text, std::size_t end) {
  text += '[';
  while (text.size() + 8 < end) text += "[0],";
  text += "[0]]";
}

void append_headers(std::string& text, std::size_t end) {
  text += '{';
  for (int i = 0; text.size() + 40 < end; ++i) text += "\"x-h" + std::to_string(i) + "\":\"value\",";
  text += R"("x-last":"value"})";
}

/// A call to "plugin:opener|open_url" with the bulk placed by `shape`, `size` bytes in
/// all, carrying the bench host's invoke key or a wrong one.
std::string message(std::int64_t shape, bool right_key, std::size_t size) {
  std::string text;
  text.reserve(size);
  text += '{';
  if (shape == kLibraryRead) text += R"("n":1e100,)";
  text += R"("callback":1,"error":2,")" + std::string(names::kInvokeKeyField) + R"(":")" +
          (right_key ? std::string(kBenchKey) : std::string(kBenchKey.size(), 'x')) + R"(","cmd":"plugin:opener|)";
  std::string_view tail;
  const auto bulk = [&](std::string_view start, std::string_view end, auto append) {
    text += start;
    tail = end;
    append(text, size - tail.size());
  };
  switch (shape) {
    case kHeaders:
      bulk(R"(open_url","payload":null,"options":{"headers":)", "}}", append_headers);
      break;
    case kUnknownMember:
      bulk(R"(open_url","payload":null,"zz":)", "}", append_small_arrays);
      break;
    case kCommand:
      bulk("", R"(","payload":null})", [](std::string& t, std::size_t end) { t.append(end - t.size(), 'c'); });
      break;
    case kPayloadRows:
      bulk(R"(open_url","payload":{"value":)", "}}", append_list_rows);
      break;
    default:
      bulk(R"(open_url","payload":{"value":)", "}}", append_long_string);
  }
  text.append(size - tail.size() - text.size(), ' ');
  text += tail;
  return text;
}

/// In a child process: the rise of the resident memory while the message is made and
/// handled, and the time the handling held the calling thread.
bench::InChild<double> measure_in_child(std::int64_t shape, bool right_key) {
  return bench::peak_memory_in_child([&] {
    RefusingHost host;
    const WebMessageEndpoint endpoint(
        host.dispatcher, host.source(), [] { return true; },
        [](std::string_view, std::string) -> Expected<void> { return {}; }, host.channels);
    auto text = message(shape, right_key, kMessageSize);
    const auto start = std::chrono::steady_clock::now();
    endpoint.handle(text, "https://erp.quorix.app/");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
}

void web_message_peak_memory(benchmark::State& state) {
  bench::InChild<double> figures{};
  for (auto _ : state) {
    figures = measure_in_child(state.range(0), state.range(1) != 0);
    state.SetIterationTime(figures.result);
  }
  state.counters["peak_MiB"] = figures.peak_bytes / (1 << 20);
  state.counters["peak_per_message_size"] = figures.peak_bytes / static_cast<double>(kMessageSize);
}
// Arguments: the shape (`Shape`), and 1 for the right key (the call is refused by the
// access check) or 0 for a wrong one (it is dropped). The time is the handling's alone.
BENCHMARK(web_message_peak_memory)
    ->ArgsProduct({{kPayloadString, kPayloadRows, kHeaders, kUnknownMember, kCommand, kLibraryRead}, {1, 0}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// Parsing the same message alone: the time the handling may hold the UI thread.
void web_message_parse_alone(benchmark::State& state) {
  const auto text = message(state.range(0), true, kMessageSize);
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(web_message_parse_alone)
    ->Arg(kPayloadString)
    ->Arg(kPayloadRows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorix::bridge
