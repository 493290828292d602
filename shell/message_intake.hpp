#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/backend.hpp"

namespace quorix::shell {

/// What the page's console is told of a posted value that is not a string, as of any
/// web message the host cannot read. The page's `ipc` global posts strings only, so such
/// a value reached the engine's own message function some other way and is no call.
inline constexpr std::string_view kNotAStringMessage = "invalid web message: not a string";

/// One value a document posted through the engine's message function, as the backend
/// read it.
struct PostedValue {
  /// The posted string, whole; nullopt when the value posted was not a string.
  std::optional<std::string_view> message;
  /// The URL of the document that posted it: the engine's record of the sender, never a
  /// guess from which document the web view shows now.
  std::string_view document_url;
};

/// Runs a script in the page of the web view a value was posted in. UI thread.
using RunInPage = std::function<void(const std::string& script)>;

/// Takes in one posted value, the same on every backend: a string goes to `handler` with
/// its document's URL; any other value is no call, no handler sees it, and
/// console.error(kNotAStringMessage) is run in the page through `run_in_page`. A web view
/// without a handler takes in nothing. Throws what `handler` or `run_in_page` throws, or
/// when memory is exhausted. UI thread.
void take_in_posted_value(const PostedValue& posted, const MessageHandler& handler, const RunInPage& run_in_page);

}  // namespace quorix::shell
