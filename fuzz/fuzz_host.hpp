#pragma once

// The host side of the bridge as the client assembles it, without a window: this
// application's grants, the shell's facilities and the channel facility, and a record of
// the scripts the host asks the web view to evaluate. Shared by the fuzz targets.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "context/app_config.hpp"
#include "bridge/channel_facility.hpp"
#include "bridge/dispatcher.hpp"
#include "shell/builtin_facilities.hpp"
#include "base/task_pool.hpp"

namespace quorix::fuzzing {

inline constexpr std::string_view kInvokeKey = "Fuzz0Key1Of2Twenty3C";
inline constexpr std::string_view kAppOrigin = "https://erp.example.test";

struct FuzzHost {
  std::vector<std::string> scripts;
  TaskPool tasks{1};
  bridge::ChannelHub channels{[this](std::string_view, std::string script) -> Expected<void> {
    scripts.push_back(std::move(script));
    return {};
  }};
  std::unique_ptr<access::AccessAuthority> authority =
      std::move(access::AccessAuthority::build(context::application_grants())).value();
  std::vector<std::unique_ptr<bridge::Facility>> facilities = shell::make_builtin_facilities();
  bridge::ChannelFacility channel_facility{channels};
  std::unique_ptr<bridge::Dispatcher> dispatcher;
  bridge::CallSource source{"main", "main", *url::Url::parse(std::string(kAppOrigin) + "/")};

  FuzzHost() {
    std::vector<bridge::Facility*> registered;
    for (auto& facility : facilities) registered.push_back(facility.get());
    registered.push_back(&channel_facility);
    dispatcher = std::make_unique<bridge::Dispatcher>(
        std::string(kInvokeKey), *authority, std::move(registered),
        [](std::string_view, bridge::InvokeRequest&, const bridge::CallContext&, const bridge::Responder&) {
          return false;
        },
        std::set<std::string, std::less<>>{}, bridge::CallServices{.tasks = tasks, .channels = channels});
  }
};

/// The input split at its first `separator`; the second half is empty when there is none.
inline std::pair<std::string_view, std::string_view> split_once(std::string_view input, std::string_view separator) {
  const auto at = input.find(separator);
  if (at == std::string_view::npos) return {input, {}};
  return {input.substr(0, at), input.substr(at + separator.size())};
}

}  // namespace quorix::fuzzing
