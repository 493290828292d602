#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "base/expected.hpp"

namespace quorix {

/// Stack reserved for the thread that builds the application context (8 MiB).
inline constexpr std::size_t kContextThreadStackSize = 0x800000;
/// The name that system tools show for that thread.
inline constexpr std::string_view kContextThreadName = "gen-app-context";

/// Runs `body` on a new thread named `kContextThreadName` with a stack of
/// `kContextThreadStackSize` bytes and waits for it to end, with no time-out.
/// Fails with the system's description when the thread cannot be created; what `body`
/// does (including its failures) is the caller's business.
Expected<void> run_on_context_thread(const std::function<void()>& body);

}  // namespace quorix
