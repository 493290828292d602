#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "context/data_folder.hpp"
#include "context/window_definition.hpp"
#include "base/user_folders.hpp"

namespace quorix {
namespace {

// Windows sets LOCALAPPDATA for every logon from the same known folder; the client asks
// the shell API instead, so the variable serves as an independent witness here.
std::filesystem::path local_app_data_from_environment() {
  const char* value = std::getenv("LOCALAPPDATA");
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

TEST(UserFolders, LocalAppDataIsTheKnownFolderOfTheUser) {
  const auto folder = local_app_data_folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->is_absolute()) << folder->string();
  EXPECT_TRUE(std::filesystem::is_directory(*folder)) << folder->string();
  EXPECT_TRUE(std::filesystem::equivalent(*folder, local_app_data_from_environment())) << folder->string();
}

TEST(UserFolders, TheBrowsingDataFolderIsLocalAppDataJoinedWithTheIdentifier) {
  const auto folder = context::browsing_data_folder(context::main_window(), "com.quorix.desktop");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, *local_app_data_folder() / "com.quorix.desktop");
  EXPECT_EQ(folder->filename(), "com.quorix.desktop");
}

}  // namespace
}  // namespace quorix
