/*
 * Checks how start() ends the process: status 0 and no output after a normal run, status 101 and
 * one line on standard error after a failure. Each case swaps in its own context builder or
 * backend factory through StartupSeams, with the headless backend in place of a real shell.
 */
#include "src/startup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/headless/backend.hpp"

namespace quorix {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;
using ::testing::StartsWith;

// Every case runs the whole start-up routine in a child process, which ends with the
// routine's exit status and standard error.
class StartupTest : public ::testing::Test {
 protected:
  // In this style the child process runs the test binary again and repeats the test up to its
  // EXPECT_EXIT, so the seams are set up afresh there.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // The factory captures a copy of the options, since the parameter is gone by the time start()
  // calls it.
  static StartupSeams headless(shell::HeadlessBackend::Options options) {
    options.close_windows_when_idle = true;
    return {.make_backend = [options] { return std::make_unique<shell::HeadlessBackend>(options); }};
  }
};

TEST_F(StartupTest, ClosingTheMainWindowEndsTheProcessWithStatusZero) {
  EXPECT_EXIT(start(headless({})), ExitedWithCode(0), Eq(""));
}

TEST_F(StartupTest, AFailingContextConstructionWritesOneLineAndEndsWith101) {
  auto seams = headless({});
  // The exception's own text, "bad URL", does not appear in the expected line.
  seams.build_context = [](context::AssetTable) -> context::AppContext { throw std::runtime_error("bad URL"); };
  EXPECT_EXIT(start(seams), ExitedWithCode(101), Eq("the generated application context failed during creation\n"));
}

TEST_F(StartupTest, AShellThatCannotBeBuiltEndsWith101) {
  EXPECT_EXIT(start(headless({.prepare_failure = "cannot open display"})), ExitedWithCode(101),
              Eq("error while running the application: cannot open display\n"));
}

TEST_F(StartupTest, AWindowThatCannotBeCreatedEndsWith101) {
  EXPECT_EXIT(start(headless({.window_failure = "web engine missing"})), ExitedWithCode(101),
              Eq("Failed to setup app: web engine missing\n"));
}

TEST_F(StartupTest, AFailureThatIsNoStdExceptionStillEndsWith101) {
  auto seams = headless({});
  // An int slips past a handler for std::exception, so this case needs a catch-all to reach status
  // 101.
  seams.make_backend = []() -> std::unique_ptr<shell::Backend> { throw 42; };
  EXPECT_EXIT(start(seams), ExitedWithCode(101),
              Eq("error while running the application: a failure of unknown type\n"));
}

TEST_F(StartupTest, BuildsTheContextAroundAnEmptyAssetTable) {
  auto seams = headless({});
  seams.build_context = [](context::AssetTable assets) {
    // A table with entries would throw here and miss the expected status 0.
    if (!assets.empty()) throw std::logic_error("assets were handed over");
    return context::build_app_context(std::move(assets));
  };
  EXPECT_EXIT(start(seams), ExitedWithCode(0), Eq(""));
}

}  // namespace
}  // namespace quorix
