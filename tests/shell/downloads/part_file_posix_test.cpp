/*
 * Checks the life of a part file, the hidden file that receives a download while it runs.
 * create_part_file makes it, and then either publish_part_file moves its content to the first free
 * real name or discard_part_file deletes it. Throughout, whatever else is in the folder must keep
 * its name and content.
 */
#include "shell/downloads/part_file.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/shell/downloads/temporary_folder.hpp"

namespace quorix::shell::downloads {
namespace {

TEST(PartFile, IsANewHiddenEmptyFileOfItsOwnInTheFolder) {
  TemporaryFolder folder;
  folder.write("informe.csv", "kept");
  const auto first = create_part_file(folder.path(), "informe.csv");
  const auto second = create_part_file(folder.path(), "informe.csv");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  // The same suggested name must give two paths, or two downloads running at once would write into
  // one file.
  EXPECT_NE(*first, *second);
  for (const auto& part : {*first, *second}) {
    EXPECT_EQ(part.parent_path(), folder.path());
    // The leading dot is what hides the file on POSIX systems; the dot after the name sets off a
    // further part that tells the files apart.
    EXPECT_TRUE(part.filename().string().starts_with(".informe.csv.")) << part;
    EXPECT_EQ(std::filesystem::file_size(part), 0u);
  }
  EXPECT_EQ(folder.read("informe.csv"), "kept");
}

TEST(PartFile, CannotBeMadeInAFolderThatIsNotThere) {
  TemporaryFolder folder;
  const auto part = create_part_file(folder.path() / "missing", "informe.csv");
  ASSERT_FALSE(part);
  // The message has to name the folder, so that the cause can be found from the error alone.
  EXPECT_NE(part.error().find("missing"), std::string::npos) << part.error();
}

TEST(PartFile, IsPublishedUnderTheFirstFreeNameAndNothingElseIsTouched) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string expected;
  };
  const Case cases[] = {
      {{}, {}, "informe.csv"},
      {{"informe.csv"}, {}, "informe (1).csv"},
      {{"informe.csv", "informe (1).csv"}, {}, "informe (2).csv"},
      // A gap is filled: the first free name wins.
      {{"informe.csv", "informe (2).csv"}, {}, "informe (1).csv"},
      // A folder of that name counts as taken too.
      {{}, {"informe.csv"}, "informe (1).csv"},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    // The folder must end up with exactly the entries it began with plus the new name. A part left
    // behind or an old entry lost would make the sets differ.
    std::set<std::string> expected_names{c.expected};
    for (const auto& name : c.files) folder.write(name, "old " + name);
    for (const auto& name : c.folders) std::filesystem::create_directory(folder.path() / name);
    expected_names.insert(c.files.begin(), c.files.end());
    expected_names.insert(c.folders.begin(), c.folders.end());
    const auto part = create_part_file(folder.path(), "informe.csv");
    ASSERT_TRUE(part) << part.error();
    // The temporary stream closes here, so "new" is written out before the part is published.
    std::ofstream(*part, std::ios::binary) << "new";

    const auto saved = publish_part_file(*part, folder.path(), "informe.csv");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, folder.path() / c.expected);
    EXPECT_EQ(folder.read(c.expected), "new");
    EXPECT_EQ(folder.names(), expected_names) << "no part file left, nothing removed";
    for (const auto& name : c.files) EXPECT_EQ(folder.read(name), "old " + name) << "never overwritten";
  }
}

TEST(PartFile, PublishingAPartThatIsGoneFailsAndTakesNoName) {
  TemporaryFolder folder;
  const auto saved = publish_part_file(folder.path() / ".gone.part", folder.path(), "informe.csv");
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("informe.csv"), std::string::npos) << saved.error();
  // No empty "informe.csv" may remain from the attempt, as it would look like a saved download and
  // push the next one to "informe (1).csv".
  EXPECT_TRUE(folder.names().empty());
}

TEST(PartFile, DiscardingRemovesThePartOnlyAndIsHarmlessTwice) {
  TemporaryFolder folder;
  folder.write("informe.csv", "kept");
  const auto part = create_part_file(folder.path(), "informe.csv");
  ASSERT_TRUE(part) << part.error();
  discard_part_file(*part);
  // The part is already gone by now, and a missing file must not count as an error.
  discard_part_file(*part);
  EXPECT_EQ(folder.names(), std::set<std::string>{"informe.csv"});
}

}  // namespace
}  // namespace quorix::shell::downloads
