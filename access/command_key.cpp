/*
 * Splits a command key into facility and command by its prefix and bars, without copying.
 */
#include "access/command_key.hpp"

namespace quorix::access {

CommandKey classify_command(std::string_view key) noexcept {
  constexpr std::string_view kFacilityPrefix = "plugin:";
  CommandKey classified{.key = key};
  if (!key.starts_with(kFacilityPrefix)) return classified;
  classified.is_facility = true;
  const auto rest = key.substr(kFacilityPrefix.size());
  const auto bar = rest.find('|');
  // Without a bar this takes the whole rest: "plugin:fs" gives facility "fs" and an empty command.
  classified.facility = rest.substr(0, bar);
  if (bar != std::string_view::npos) {
    const auto command = rest.substr(bar + 1);
    classified.command = command.substr(0, command.find('|'));
  }
  return classified;
}

}  // namespace quorix::access
