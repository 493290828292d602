#pragma once

#include <stdexcept>
#include <string>

namespace quorix::shell {

/// A window or web view could not be created while the loop ran. Raised inside the
/// event's handling, carried out of the loop and re-raised on the main thread, where
/// the process ends with exit status 101.
class SetupFailure : public std::runtime_error {
 public:
  explicit SetupFailure(const std::string& description)
      : std::runtime_error("Failed to setup app: " + description) {}
};

}  // namespace quorix::shell
