/*
 * Checks how the folder for downloads is chosen from the desktop's named folder and the user's
 * home. Each case builds a fresh home, and the chosen folder must exist afterwards, whether it was
 * found or had to be made.
 */
#include "shell/downloads/download_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/shell/downloads/temporary_folder.hpp"

namespace quorix::shell::downloads {
namespace {

TEST(DownloadFolder, TheDesktopsNamedFolderThenDownloadsInHomeThenHome) {
  struct Case {
    const char* name;
    /// Relative to the test's home; none when the desktop names no folder.
    std::optional<std::string> named;
    bool named_is_relative;
    bool home_has_downloads;
    std::string expected;  // relative to home; "" for home itself
  };
  const Case cases[] = {
      {"the named folder", "Descargas", false, true, "Descargas"},
      {"the named folder, made when missing", "nueva/Descargas", false, false, "nueva/Descargas"},
      {"no named folder", std::nullopt, false, true, "Downloads"},
      {"a relative name counts as none", "Descargas", true, true, "Downloads"},
      {"nothing at all", std::nullopt, false, false, ""},
      {"a named folder that cannot be made", "archivo/sub", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder home;
    // A regular file called "archivo" is in the way, so "archivo/sub" cannot be created and the
    // choice falls through to home.
    home.write("archivo", "a file where a folder would have to be");
    if (c.home_has_downloads) std::filesystem::create_directory(home.path() / "Downloads");
    std::optional<std::filesystem::path> named;
    if (c.named) named = c.named_is_relative ? std::filesystem::path(*c.named) : home.path() / *c.named;
    const auto chosen = choose_download_folder(named, home.path());
    // The empty name is handled apart because home / "" would end in a separator and compare
    // unequal to home.
    EXPECT_EQ(chosen, c.expected.empty() ? home.path() : home.path() / c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
  }
}

}  // namespace
}  // namespace quorix::shell::downloads
