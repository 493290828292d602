#include "shell/offline/navigation_error.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::offline {
namespace {

TEST(NavigationError, NetworkFailuresAreTakenOverWithTheirPlainReasonAndOthersLeftToTheEngine) {
  struct Case {
    NavigationError error;
    std::optional<Unreachable> expected;
  };
  const Case cases[] = {
      {NavigationError::name_not_resolved, Unreachable::offline},
      {NavigationError::network_unreachable, Unreachable::offline},
      {NavigationError::connection_refused, Unreachable::server_not_answering},
      {NavigationError::connection_reset, Unreachable::server_not_answering},
      {NavigationError::timed_out, Unreachable::server_not_answering},
      {NavigationError::insecure_connection, Unreachable::secure_connection_failed},
      {NavigationError::cancelled, std::nullopt},
      {NavigationError::other, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify(c.error), c.expected) << "error " << static_cast<int>(c.error);
  }
}

}  // namespace
}  // namespace quorix::shell::offline
