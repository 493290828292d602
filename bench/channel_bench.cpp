// Channel sends from several threads at once. 1 KiB messages travel inline (script
// only); 1 MiB messages are queued and the stand-in page fetches each one as soon as its
// fetch script arrives, so the figure covers send, queue and fetch.

#include <benchmark/benchmark.h>

#include <charconv>

#include "bridge/channel.hpp"
#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

/// The data identifier a fetch script asks for, if it is one.
std::optional<std::uint32_t> fetched_id(std::string_view script) {
  const std::string marker = std::string(names::kChannelIdHeader) + "': '";
  const auto at = script.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::uint32_t id = 0;
  const auto* begin = script.data() + at + marker.size();
  std::from_chars(begin, script.data() + script.size(), id);
  return id;
}

/// The hub every benchmark thread sends through. Its stand-in page takes each queued
/// message as soon as the script that announces it arrives.
ChannelHub& shared_hub() {
  static ChannelHub hub([](std::string_view, std::string script) -> Expected<void> {
    if (const auto id = fetched_id(script)) benchmark::DoNotOptimize(shared_hub().take(*id));
    benchmark::DoNotOptimize(script.data());
    return {};
  });
  return hub;
}

void channel_send(benchmark::State& state) {
  // A JSON string of the given size in all: quotes around "mmm…".
  std::string message(static_cast<std::size_t>(state.range(0)), 'm');
  message.front() = message.back() = '"';
  const auto channel = shared_hub().open("main", 7);
  for (auto _ : state) {
    // The command makes each message afresh; that copy is counted too.
    benchmark::DoNotOptimize(channel.send(JsonReply{message}));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(channel_send)->Arg(1 << 10)->Arg(1 << 20)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
}  // namespace quorix::bridge
