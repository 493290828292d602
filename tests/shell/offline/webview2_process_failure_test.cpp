#include "shell/offline/webview2_process_failure.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::offline {
namespace {

using Kind = WebView2ProcessFailedKind;

// Every kind the runtime reports: only the page's own process and the whole engine are
// the client's to bring back.
TEST(WebView2ProcessFailure, BringsBackThePageAndTheEngineAndLeavesTheRestToTheRuntime) {
  struct Case {
    Kind kind;
    ProcessFailure failure;
  };
  const Case cases[] = {
      {Kind::browser_process_exited, ProcessFailure::engine_ended},
      {Kind::render_process_exited, ProcessFailure::page_process_ended},
      {Kind::render_process_unresponsive, ProcessFailure::page_process_ended},
      {Kind::frame_render_process_exited, ProcessFailure::none},
      {Kind::utility_process_exited, ProcessFailure::none},
      {Kind::sandbox_helper_process_exited, ProcessFailure::none},
      {Kind::gpu_process_exited, ProcessFailure::none},
      {Kind::ppapi_plugin_process_exited, ProcessFailure::none},
      {Kind::ppapi_broker_process_exited, ProcessFailure::none},
      {Kind::unknown_process_exited, ProcessFailure::none},
      // A kind added by a later runtime is not guessed at.
      {static_cast<Kind>(99), ProcessFailure::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(process_failure(c.kind), c.failure) << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace quorix::shell::offline
