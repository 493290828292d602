#pragma once

namespace quorix {

/// The start-up routine: assembles the shell around the compiled-in application context
/// and hands control to the run loop, which ends the process. Main thread only.
[[noreturn]] void start();

}  // namespace quorix
