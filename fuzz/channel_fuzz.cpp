// Channel arguments and channel-id headers from bytes. A channel argument that reads
// names exactly the identifier its digits spell; a fetch with any header value is
// answered once, with "missing channel id header", "data not found" or the data queued.
#include <cstdint>
#include <cstdlib>
#include <charconv>
#include <string>

#include "bridge/channel.hpp"
#include "access/page_library_names.hpp"
#include "fuzz/fuzz_host.hpp"

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::FuzzHost host;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto id = bridge::parse_channel_argument(input)) {
    auto digits = input.substr(std::string_view("__CHANNEL__:").size());
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t spelled = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), spelled);
    if (error != std::errc{} || end != digits.data() + digits.size() || spelled != *id) std::abort();
  }

  bridge::InvokeRequest fetch{.command = std::string(names::kChannelFetchCommand),
                              .url = host.source.app_url,
                              .body = nullptr,
                              .invoke_key = std::string(fuzzing::kInvokeKey)};
  fetch.headers.append(std::string(names::kChannelIdHeader), std::string(input));
  int replies = 0;
  host.dispatcher->dispatch(std::move(fetch), host.source, bridge::Responder([&](bridge::Reply reply) {
                              ++replies;
                              const auto* failed = std::get_if<bridge::FailureReply>(&reply);
                              if (!failed) std::abort();  // nothing was ever queued
                              const auto text = failed->value.get<std::string>();
                              if (text != "missing channel id header" && text != "data not found") std::abort();
                            }));
  if (replies != 1) std::abort();
  return 0;
}
