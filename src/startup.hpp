#pragma once

#include <functional>
#include <memory>

#include "context/app_context.hpp"
#include "shell/backend.hpp"

namespace quorix {

/// What start-up is made of: the backend, which the executable chooses, and the steps
/// tests replace to observe start-up's failures.
struct StartupSeams {
  std::function<context::AppContext(context::AssetTable)> build_context = context::build_app_context;
  /// The window and web-view backend; the executable passes the one it is built for.
  std::function<std::unique_ptr<shell::Backend>()> make_backend;
};

/// The start-up routine: creates the shell's builder, registers the external opener,
/// builds the application context on its own thread, and runs the shell until the
/// process ends. Every failure writes one message to standard error and ends the process
/// with exit status 101; a normal end has status 0. Main thread only.
[[noreturn]] void start(const StartupSeams& seams);

}  // namespace quorix
