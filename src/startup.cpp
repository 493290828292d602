#include "src/startup.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "opener/opener_plugin.hpp"
#include "shell/application.hpp"
#include "base/context_thread.hpp"

namespace quorix {
namespace {

constexpr int kFailureStatus = 101;

/// Builds the context on the context-creation thread while the main thread waits.
/// Throws std::runtime_error with the line to report when either step fails.
context::AppContext build_context_on_its_thread(const StartupSeams& seams) {
  context::AssetTable assets;  // this client embeds no front-end assets
  std::optional<context::AppContext> built;
  const auto created = run_on_context_thread([&] {
    try {
      built.emplace(seams.build_context(std::move(assets)));
    } catch (...) {
      // Reported below, on the main thread; the context is simply missing.
    }
  });
  if (!created) throw std::runtime_error("unable to create thread with 8MiB stack: " + created.error());
  if (!built) throw std::runtime_error("the generated application context failed during creation");
  return *std::move(built);
}

/// Everything `start` does short of ending the process; returns the exit status.
int run_client(const StartupSeams& seams) {
  try {
    shell::Builder builder;
    builder.register_plugin(std::make_unique<opener::OpenerPlugin>(opener::OpenerOptions{.intercept_link_clicks = true}));
    auto context = build_context_on_its_thread(seams);

    const auto backend = seams.make_backend();
    auto application = shell::Application::build(std::move(builder), std::move(context), *backend);
    if (!application) throw std::runtime_error("error while running the application: " + application.error());
    return (*application)->run([](shell::RunEvent&) {});
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << std::endl;
    return kFailureStatus;
  } catch (...) {
    // A failure of any other type ends start-up the same way, never in std::terminate.
    std::cerr << "error while running the application: a failure of unknown type" << std::endl;
    return kFailureStatus;
  }
}

}  // namespace

void start(const StartupSeams& seams) {
  std::exit(run_client(seams));
}

}  // namespace quorix
