#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "src/lib/expected.hpp"

namespace quorix::bridge {

/// Evaluates `script` in the web view labelled `webview`: queued to the UI thread, run
/// there in the order queued, fire and forget. Fails when that web view no longer
/// exists. Any thread.
using EvaluateScript = std::function<Expected<void>(std::string_view webview, std::string script)>;

}  // namespace quorix::bridge
