/*
 * Checks when a response is downloaded instead of shown: when its disposition type is attachment,
 * or when the engine cannot show it.
 */
#include "shell/downloads/response_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::shell::downloads {
namespace {

TEST(ResponsePolicy, AttachmentsAndTypesTheEngineCannotShowAreDownloaded) {
  struct Case {
    std::string disposition;
    bool engine_can_show;
    bool expected;
  };
  // The type is the text before the first semicolon, compared whole, without regard to case or
  // surrounding blanks. So "attachments" does not match, nor does the word inside a parameter.
  const Case cases[] = {
      {"", true, false},
      {"", false, true},
      {"attachment", true, true},
      {"attachment; filename=\"informe.csv\"", true, true},
      {"  ATTACHMENT ;filename=x", true, true},
      {"Attachment\t; filename*=UTF-8''a%20b.csv", true, true},
      {"inline", true, false},
      {"inline; filename=\"attachment.csv\"", true, false},
      {"inline", false, true},
      {"attachments", true, false},
      {"form-data; name=attachment", true, false},
      {";", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(response_is_download(c.disposition, c.engine_can_show), c.expected)
        << '"' << c.disposition << "\" " << c.engine_can_show;
  }
}

}  // namespace
}  // namespace quorix::shell::downloads
