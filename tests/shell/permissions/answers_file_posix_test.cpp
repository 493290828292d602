#include "shell/permissions/answers_file.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/shell/downloads/temporary_folder.hpp"

namespace quorix::shell::permissions {
namespace {

using downloads::TemporaryFolder;

const Answers kAnswers{{"https://erp.example", {{Permission::notifications, Decision::allow}}}};

TEST(AnswersFile, KeptInTheBrowsingDataFolderUnlessBrowsingIsPrivate) {
  struct Case {
    std::optional<std::filesystem::path> data_folder;
    bool private_browsing;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"/home/u/.local/share/quorix/EBWebView", false, "/home/u/.local/share/quorix/EBWebView/permissions.json"},
      {"/home/u/.local/share/quorix/EBWebView", true, std::nullopt},
      {std::nullopt, false, std::nullopt},
      {std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(answers_file(c.data_folder, c.private_browsing), c.expected);
}

TEST(AnswersFile, AMissingDamagedOrUnreadableFileHoldsNoAnswers) {
  const TemporaryFolder folder;
  folder.write("damaged.json", R"({"https://erp.example": {"notifications": )");
  folder.write("huge.json", std::string(2 * 1024 * 1024, ' ') + R"({"https://erp.example": {"camera": "allow"}})");
  std::filesystem::create_directory(folder.path() / "folder.json");
  for (const auto* name : {"missing.json", "damaged.json", "huge.json", "folder.json"}) {
    EXPECT_EQ(read_answers(folder.path() / name), Answers{}) << name;
  }
}

TEST(AnswersFile, WrittenWholeUnderItsNameWithNothingLeftBeside) {
  const TemporaryFolder folder;
  const auto file = folder.path() / "permissions.json";
  folder.write("permissions.json", R"({"https://old.example": {"camera": "deny"}})");
  ASSERT_TRUE(write_answers(file, kAnswers));
  EXPECT_EQ(read_answers(file), kAnswers);
  EXPECT_EQ(folder.names(), std::set<std::string>{"permissions.json"});
}

TEST(AnswersFile, AFolderThatCannotTakeTheFileFailsAndKeepsWhatWasThere) {
  const TemporaryFolder folder;
  // The name taken by a folder: the rename cannot replace it.
  std::filesystem::create_directory(folder.path() / "permissions.json");
  const auto in_place = write_answers(folder.path() / "permissions.json", kAnswers);
  EXPECT_FALSE(in_place);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "permissions.json"));
  EXPECT_FALSE(write_answers(folder.path() / "missing" / "permissions.json", kAnswers));
  EXPECT_EQ(folder.names(), std::set<std::string>{"permissions.json"});
}

}  // namespace
}  // namespace quorix::shell::permissions
