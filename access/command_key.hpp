#pragma once

#include <string_view>

namespace quorix::access {

/// A command key read for dispatch. "plugin:<facility>|<command>" names a facility
/// command; any other key is an application command. Text after a second "|" is not
/// part of the command name but stays part of the key.
struct CommandKey {
  std::string_view key;
  bool is_facility = false;
  /// For facility commands: the facility name and the command name (empty without "|").
  std::string_view facility;
  std::string_view command;
};

/// Classifies `key`; never fails. The views point into `key`.
CommandKey classify_command(std::string_view key) noexcept;

}  // namespace quorix::access
