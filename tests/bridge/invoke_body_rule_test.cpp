/*
 * Checks the rule that decides from a request's method and headers alone whether its body is read:
 * the method must be POST and the key header must equal the run's key exactly.
 */
#include "bridge/invoke_body_rule.hpp"

#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"

namespace quorix::bridge {
namespace {

using testing::HeaderList;
using testing::invoke_post;

constexpr std::string_view kKey = "0123456789abcdefghij";

TEST(InvokeBodyRule, OnlyAPostCarryingTheRunsKeyHasItsBodyRead) {
  struct Case {
    const char* what;
    std::string method;
    HeaderList changes;
    bool read;
  };
  // A change without a value takes the header out of the request, unlike "", which leaves it there
  // but empty.
  const std::optional<std::string> absent;
  // The key is compared whole: a different letter case, a missing or extra character or a trailing
  // space all fail.
  const Case cases[] = {
      {"a call with the run's key", "POST", {}, true},
      {"no content type", "POST", {{"Content-Type", absent}}, true},
      {"no key header", "POST", {{"Quorix-Invoke-Key", absent}}, false},
      {"a key one character off", "POST", {{"Quorix-Invoke-Key", "0123456789abcdefghiJ"}}, false},
      {"the key with one character more", "POST", {{"Quorix-Invoke-Key", std::string(kKey) + "k"}}, false},
      {"the key cut short", "POST", {{"Quorix-Invoke-Key", std::string(kKey.substr(1))}}, false},
      {"an empty key", "POST", {{"Quorix-Invoke-Key", ""}}, false},
      {"the key with a trailing space", "POST", {{"Quorix-Invoke-Key", std::string(kKey) + " "}}, false},
      {"a preflight", "OPTIONS", {}, false},
      {"a refused method", "PUT", {}, false},
      {"POST in lower case", "post", {}, false},
  };
  for (const auto& c : cases) {
    auto head = invoke_post("/greet", kKey, c.changes);
    // Only the method changes and the key stays right, so the method alone decides the refusals.
    head.method = c.method;
    EXPECT_EQ(invoke_endpoint_reads_body(head, kKey), c.read) << c.what;
  }

  // The usual header is taken out first, so that the lookup can only succeed through the
  // lower-case name.
  auto lower_case_name = invoke_post("/greet", kKey, {{"Quorix-Invoke-Key", absent}});
  lower_case_name.headers.append("quorix-invoke-key", std::string(kKey));
  EXPECT_TRUE(invoke_endpoint_reads_body(lower_case_name, kKey)) << "header names are compared without regard to case";
}

}  // namespace
}  // namespace quorix::bridge
