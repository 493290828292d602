#pragma once

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bridge/command_args.hpp"
#include "bridge/plugin.hpp"

namespace quorix::testing {

/// A facility with a few commands that answer the way real commands do, so tests can
/// drive every reply form through the transports. Its commands need a grant
/// (`probe_grants`), since this client grants nothing.
///
/// - "json" {text}: replies the JSON text `text` as it is.
/// - "bytes" {data}: replies the bytes of the string `data`.
/// - "later" {}: replies "\"done\"" from a worker of the task runtime.
/// - "broken" {}: fails with a value that cannot be written as JSON (ill-formed UTF-8).
/// - "stream" {channel, count}: sends the JSON messages 0 .. count-1 through the channel
///   argument from a worker, then releases it.
/// - "fault" {}: throws std::runtime_error, as a command with a bug would.
/// - "exhaust" {}: throws std::bad_alloc, as a command that runs out of memory would.
class ProbePlugin final : public bridge::Plugin {
 public:
  static constexpr std::string_view kName = "probe";

  std::string_view name() const override { return kName; }
  std::optional<bridge::InitScript> page_script() const override { return std::nullopt; }

  bool run(std::string_view command, bridge::InvokeRequest& request, const bridge::CallContext& call,
           const bridge::Responder& responder) override {
    ++runs;
    const bridge::CommandArgs args(command, request.body);
    if (command == "json") return answer(responder, args.required<std::string>("text"), to_json);
    if (command == "bytes") return answer(responder, args.required<std::string>("data"), to_bytes);
    if (command == "later") {
      call.services.tasks.spawn([responder] { responder.respond(bridge::JsonReply{"\"done\""}); });
      return true;
    }
    if (command == "broken") {
      responder.respond(bridge::FailureReply{nlohmann::json(std::string("bad \xFF byte"))});
      return true;
    }
    if (command == "stream") return stream(args, call, responder);
    if (command == "fault") throw std::runtime_error("the probe's fault");
    if (command == "exhaust") throw std::bad_alloc();
    return false;
  }

  /// How many calls reached the facility. Any thread.
  std::atomic<int> runs = 0;

 private:
  static bridge::Reply to_json(std::string text) { return bridge::JsonReply{std::move(text)}; }
  static bridge::Reply to_bytes(std::string data) { return bridge::BytesReply{std::move(data)}; }

  static bool answer(const bridge::Responder& responder, Expected<std::string> value,
                     bridge::Reply (*make)(std::string)) {
    responder.respond(value ? make(std::move(value).value()) : bridge::failure(value.error()));
    return true;
  }

  static bool stream(const bridge::CommandArgs& args, const bridge::CallContext& call,
                     const bridge::Responder& responder) {
    auto channel = args.channel("channel", call);
    const auto count = args.required<int>("count");
    if (!channel || !count) {
      responder.respond(bridge::failure(!channel ? channel.error() : count.error()));
      return true;
    }
    call.services.tasks.spawn([channel = std::move(channel).value(), count = *count, responder] {
      for (int i = 0; i < count; ++i) (void)channel.send(bridge::JsonReply{std::to_string(i)});
      responder.respond(bridge::JsonReply{"null"});
    });
    return true;
  }
};

/// Grants every probe command to the window "main" at the application's own origin.
inline access::GrantTables probe_grants() {
  access::GrantTables tables;
  const access::GrantEntry main{.windows = {"main"}, .context = access::LocalContext{}};
  for (const char* command : {"json", "bytes", "later", "broken", "stream", "fault", "exhaust"}) {
    tables.allowed_commands["plugin:probe|" + std::string(command)] = {main};
  }
  return tables;
}

}  // namespace quorix::testing
