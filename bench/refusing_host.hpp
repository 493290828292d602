#pragma once

// This application's dispatch for the benchmarks: empty grants, the opener's facility
// name registered, so every call that reaches the access check is refused there.

#include <memory>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "context/app_config.hpp"

namespace quorix::bridge {

inline constexpr std::string_view kBenchKey = "0123456789abcdefghij";

struct RefusingHost {
  RefusingHost()
      : authority(std::move(access::AccessAuthority::build(context::application_grants())).value()),
        opener("opener"),
        dispatcher(std::string(kBenchKey), *authority, {&opener},
                   [](std::string_view, InvokeRequest&, const CallContext&, const Responder&) { return false; }, {},
                   CallServices{.tasks = tasks, .channels = channels}) {}

  /// Where the calls come from: the application's own page.
  CallSource source() const {
    return {.window = "main", .web_view = "main", .app_url = *url::Url::parse("https://erp.quorix.app/")};
  }

  std::unique_ptr<access::AccessAuthority> authority;
  TaskPool tasks{1};
  ChannelHub channels{[](std::string_view, std::string) -> Expected<void> { return {}; }};
  UnhandledFacility opener;
  Dispatcher dispatcher;
};

}  // namespace quorix::bridge
