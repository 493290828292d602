#include "shell/offline/navigation_error.hpp"

namespace quorix::shell::offline {

std::optional<Unreachable> classify(NavigationError error) noexcept {
  switch (error) {
    // A name that does not resolve is, on a laptop on a train, almost always a missing
    // network; the user's fix is the same either way.
    case NavigationError::name_not_resolved:
    case NavigationError::network_unreachable:
      return Unreachable::offline;
    case NavigationError::connection_refused:
    case NavigationError::connection_reset:
    case NavigationError::timed_out:
      return Unreachable::server_not_answering;
    case NavigationError::insecure_connection:
      return Unreachable::secure_connection_failed;
    case NavigationError::cancelled:
    case NavigationError::other:
      break;
  }
  return std::nullopt;
}

}  // namespace quorix::shell::offline
