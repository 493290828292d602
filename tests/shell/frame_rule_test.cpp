/*
 * Checks the main-frame wrapper; the newline before the closing brace keeps a trailing comment
 * from swallowing it.
 */
#include "shell/frame_rule.hpp"

#include <gtest/gtest.h>

namespace quorix::shell {
namespace {

TEST(FrameRule, GuardsTheScriptWithTheTopFrameTestAndClosesItsBlockAfterATrailingComment) {
  EXPECT_EQ(main_frame_only_script("var a = 1; // the end"),
            "if (window.top === window.self) {\nvar a = 1; // the end\n}");
}

}  // namespace
}  // namespace quorix::shell
