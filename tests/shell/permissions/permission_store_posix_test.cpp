/*
 * Checks that PermissionStore keeps answers by origin and permission, and that a store given a
 * path also writes them to a file which a later store reads back. A restart is played by building
 * a second store on the same path. remember() reports failure when the file can't be written, yet
 * the answer still holds in that store.
 */
#include "shell/permissions/permission_store.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/shell/downloads/temporary_folder.hpp"

namespace quorix::shell::permissions {
namespace {

using downloads::TemporaryFolder;

TEST(PermissionStore, AnAnswerIsThereAgainAfterARestartOnTheSameFile) {
  const TemporaryFolder folder;
  const auto file = folder.path() / "permissions.json";
  {
    // The inner scope ends this store before the next one opens the file, so whatever the second
    // one knows came from disk.
    PermissionStore store(file);
    ASSERT_TRUE(store.remember("https://erp.example", Permission::notifications, Decision::allow));
    ASSERT_TRUE(store.remember("https://erp.example", Permission::camera, Decision::deny));
    ASSERT_TRUE(store.remember("https://other.example", Permission::notifications, Decision::deny));
    // A later answer replaces the earlier one.
    ASSERT_TRUE(store.remember("https://erp.example", Permission::camera, Decision::allow));
  }
  const PermissionStore restarted(file);
  EXPECT_EQ(restarted.remembered("https://erp.example", Permission::notifications), Decision::allow);
  EXPECT_EQ(restarted.remembered("https://erp.example", Permission::camera), Decision::allow);
  EXPECT_EQ(restarted.remembered("https://erp.example", Permission::microphone), std::nullopt);
  EXPECT_EQ(restarted.remembered("https://other.example", Permission::notifications), Decision::deny);
  EXPECT_EQ(restarted.remembered("https://third.example", Permission::notifications), std::nullopt);
  // The origins are filtered by permission and decision together, so each of the two sites turns
  // up in one list only.
  EXPECT_EQ(restarted.origins(Permission::notifications, Decision::allow), std::vector<std::string>{"https://erp.example"});
  EXPECT_EQ(restarted.origins(Permission::notifications, Decision::deny),
            std::vector<std::string>{"https://other.example"});
}

TEST(PermissionStore, WithoutAFileAnswersHoldInMemory) {
  PermissionStore store(std::nullopt);
  // Having no file is not a failure: remember() still returns true.
  ASSERT_TRUE(store.remember("https://erp.example", Permission::notifications, Decision::allow));
  EXPECT_EQ(store.remembered("https://erp.example", Permission::notifications), Decision::allow);
  EXPECT_EQ(store.origins(Permission::notifications, Decision::allow), std::vector<std::string>{"https://erp.example"});
}

TEST(PermissionStore, ADamagedFileStartsEmptyAndIsWrittenAnewWithTheNextAnswer) {
  const TemporaryFolder folder;
  // The object is never closed and has control bytes where a value belongs, so it can't be parsed.
  folder.write("permissions.json", "{\"https://erp.example\": \x01\x02");
  PermissionStore store(folder.path() / "permissions.json");
  EXPECT_EQ(store.remembered("https://erp.example", Permission::notifications), std::nullopt);
  ASSERT_TRUE(store.remember("https://erp.example", Permission::notifications, Decision::deny));
  // The first store is still alive here, so the answer must be on disk by the time remember()
  // returns.
  EXPECT_EQ(PermissionStore(folder.path() / "permissions.json").remembered("https://erp.example",
                                                                           Permission::notifications),
            Decision::deny);
}

TEST(PermissionStore, AnAnswerThatCannotBeWrittenHoldsForThisRun) {
  const TemporaryFolder folder;
  // The folder "missing" is never created, which makes the write fail.
  PermissionStore store(folder.path() / "missing" / "permissions.json");
  EXPECT_FALSE(store.remember("https://erp.example", Permission::camera, Decision::allow));
  EXPECT_EQ(store.remembered("https://erp.example", Permission::camera), Decision::allow);
}

}  // namespace
}  // namespace quorix::shell::permissions
