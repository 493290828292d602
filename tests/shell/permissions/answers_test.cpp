#include "shell/permissions/answers.hpp"

#include <gtest/gtest.h>

namespace quorix::shell::permissions {
namespace {

TEST(SiteOrigin, OnlyHttpAndHttpsDocumentsAreSitesThatCanBeAsked) {
  struct Case {
    std::string_view url;
    std::optional<std::string> origin;
  };
  const Case cases[] = {
      {"https://erp.quorix.app/ventas?x=1#y", "https://erp.quorix.app"},
      {"https://ERP.Quorix.app:443/", "https://erp.quorix.app"},
      {"http://127.0.0.1:4011/", "http://127.0.0.1:4011"},
      {"https://user:secret@erp.example:8443/a", "https://erp.example:8443"},
      {"file:///home/user/page.html", std::nullopt},
      {"data:text/html,<p>x</p>", std::nullopt},
      {"about:blank", std::nullopt},
      {"quorix://localhost/index.html", std::nullopt},
      {"blob:https://erp.quorix.app/1234", std::nullopt},
      {"", std::nullopt},
      {"not a url", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(site_origin(c.url), c.origin) << c.url;
}

TEST(Answers, TheFileKeepsEveryWellFormedAnswerAndLeavesOutTheRest) {
  struct Case {
    std::string_view name;
    std::string_view text;
    Answers expected;
  };
  const Answers one{{"https://erp.example", {{Permission::notifications, Decision::allow}}}};
  const Case cases[] = {
      {"empty file", "", {}},
      {"cut short", R"({"https://erp.example": {"notifications": "al)", {}},
      {"not an object", R"(["https://erp.example"])", {}},
      {"null", "null", {}},
      {"bytes that are not text", "\xff\xfe{}", {}},
      {"well formed", R"({"https://erp.example": {"notifications": "allow"}})", one},
      {"both answers and several sites",
       R"({"https://erp.example": {"camera": "deny", "microphone": "allow"}, "http://127.0.0.1:4011": {"clipboard-read": "deny"}})",
       {{"https://erp.example", {{Permission::camera, Decision::deny}, {Permission::microphone, Decision::allow}}},
        {"http://127.0.0.1:4011", {{Permission::clipboard_read, Decision::deny}}}}},
      {"an origin not as the client writes it",
       R"({"https://ERP.example": {"camera": "allow"}, "https://erp.example/": {"camera": "allow"}, "https://erp.example": {"notifications": "allow"}})",
       one},
      {"origins that are not sites",
       R"({"null": {"camera": "allow"}, "file://": {"camera": "allow"}, "": {"camera": "allow"}, "https://erp.example": {"notifications": "allow"}})",
       one},
      {"unknown permission and values",
       R"({"https://erp.example": {"geolocation": "allow", "camera": "yes", "microphone": 1, "notifications": "allow"}})",
       one},
      {"an entry that is not an object",
       R"({"https://other.example": "allow", "https://erp.example": {"notifications": "allow"}})", one},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_answers(c.text), c.expected) << c.name;
}

TEST(Answers, WrittenAnswersReadBackTheSame) {
  const Answers answers{
      {"https://erp.example", {{Permission::camera, Decision::deny}, {Permission::notifications, Decision::allow}}},
      {"http://127.0.0.1:4011", {{Permission::persistent_storage, Decision::allow}}},
  };
  EXPECT_EQ(parse_answers(serialize_answers(answers)), answers);
  EXPECT_EQ(parse_answers(serialize_answers({})), Answers{});
}

}  // namespace
}  // namespace quorix::shell::permissions
