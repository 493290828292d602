#include "shell/frame_rule.hpp"

namespace quorix::shell {

std::string main_frame_only_script(std::string_view script) {
  // The line breaks keep a trailing line comment in `script` from swallowing the brace.
  return "if (window.top === window.self) {\n" + std::string(script) + "\n}";
}

}  // namespace quorix::shell
