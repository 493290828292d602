#pragma once

#include <functional>
#include <memory>

#include "context/app_context.hpp"
#include "shell/backend.hpp"

namespace quorix {

/// The parts of start-up that tests replace to observe its failures.
struct StartupSeams {
  std::function<context::AppContext(context::AssetTable)> build_context = context::build_app_context;
  std::function<std::unique_ptr<shell::Backend>()> make_backend = shell::make_platform_backend;
};

/// The start-up routine: creates the shell's builder, registers the external opener,
/// builds the application context on its own thread, and runs the shell until the
/// process ends. Every failure writes one message to standard error and ends the process
/// with exit status 101; a normal end has status 0. Main thread only.
[[noreturn]] void start(const StartupSeams& seams = {});

}  // namespace quorix
