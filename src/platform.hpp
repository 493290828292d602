#pragma once

#include <memory>

#include "shell/backend.hpp"

namespace quorix {

/// The window and web-view backend this executable is built for. Each backend has its own
/// definition in src/platform_<name>.cpp, and the build compiles the one it was asked
/// for (QUORIX_SHELL) into the executable: the headless backend only when asked by name.
std::unique_ptr<shell::Backend> make_platform_backend();

}  // namespace quorix
