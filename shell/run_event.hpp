#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace quorix::shell {

/// One run-loop event as the program's run callback sees it. UI thread.
struct RunEvent {
  enum class Kind { ready, close_requested, destroyed, exit_requested, exit };
  Kind kind;
  /// The window concerned, for close_requested and destroyed.
  std::string_view label;
  /// For exit_requested: the requested exit code (none when the last window closed).
  std::optional<int> exit_code;
  /// For exit_requested: set by the callback to keep the loop running.
  bool prevent_exit = false;
};

/// The program's observer of the run loop. This client's does nothing.
using RunCallback = std::function<void(RunEvent&)>;

}  // namespace quorix::shell
