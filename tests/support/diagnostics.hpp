#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/diagnostic_log.hpp"

namespace quorix::testing {

/// What `action` writes on standard error, the lines it leaves in the diagnostic log's
/// buffer included.
inline std::string standard_error_of(const std::function<void()>& action) {
  diagnostic_log().flush();  // lines of earlier tests are not this action's
  ::testing::internal::CaptureStderr();
  action();
  diagnostic_log().flush();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace quorix::testing
