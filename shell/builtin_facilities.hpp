#pragma once

#include <memory>
#include <vector>

#include "bridge/facility.hpp"

namespace quorix::shell {

/// The shell's own facilities in registration order: path, event, window, webview, app,
/// resources, image and menu. Their commands have no handlers in this client, since the
/// access check admits none of them.
std::vector<std::unique_ptr<bridge::Facility>> make_builtin_facilities();

}  // namespace quorix::shell
