#pragma once

#include <string>
#include <string_view>

namespace quorix::shell {

/// `script` made to run only in a page's main frame, for engines that run initialization
/// scripts in every frame (WebView2). The script goes into a block, not a function, so
/// its `var` and function declarations stay globals; our scripts declare no top-level
/// `let`, `const` or `class`, which a block would keep to itself.
std::string main_frame_only_script(std::string_view script);

}  // namespace quorix::shell
