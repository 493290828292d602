#include "context/data_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quorix::context {
namespace {

constexpr std::string_view kIdentifier = "com.quorix.desktop";

TEST(BrowsingDataFolder, AWindowsOwnDataDirectoryWins) {
  auto window = main_window();
  window.data_directory = "/tmp/profile";
  EXPECT_EQ(browsing_data_folder(window, kIdentifier), "/tmp/profile");
}

// The XDG rules; tests/base/user_folders_win32_test.cpp checks the Windows folder.
#ifndef _WIN32
/// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(BrowsingDataFolder, IsTheXdgDataHomeJoinedWithTheIdentifier) {
  const ScopedEnv data_home("XDG_DATA_HOME", "/srv/data");
  EXPECT_EQ(browsing_data_folder(main_window(), kIdentifier), "/srv/data/com.quorix.desktop");
}

TEST(BrowsingDataFolder, FallsBackToTheHomeFolderWhenXdgDataHomeIsUnsetOrRelative) {
  const ScopedEnv home("HOME", "/home/clerk");
  for (const char* value : {static_cast<const char*>(nullptr), "relative/data", ""}) {
    const ScopedEnv data_home("XDG_DATA_HOME", value);
    EXPECT_EQ(browsing_data_folder(main_window(), kIdentifier), "/home/clerk/.local/share/com.quorix.desktop")
        << "XDG_DATA_HOME=" << (value ? value : "(unset)");
  }
}

TEST(BrowsingDataFolder, IsAbsentWhenNoUserFolderResolves) {
  const ScopedEnv home("HOME", nullptr);
  const ScopedEnv data_home("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(browsing_data_folder(main_window(), kIdentifier), std::nullopt);
}

#endif

}  // namespace
}  // namespace quorix::context
