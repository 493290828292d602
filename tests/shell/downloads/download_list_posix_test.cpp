/*
 * Follows downloads through a DownloadList from start to end, checking both the rows it sends to
 * its view and the files it leaves on disk. A test plays the engine: it calls started, writes to
 * the part path it gets back, and reports progress and the end. Only a finish gives the content a
 * real name; a failure, a cancellation, a dismissal or the end of the list removes the part. The
 * last tests cover the actions offered for each state and the range of the progress.
 */
#include "shell/downloads/download_list.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/shell/downloads/temporary_folder.hpp"

namespace quorix::shell::downloads {
namespace {

/// The bar: the rows it shows now, by id.
class RecordingView final : public DownloadsView {
 public:
  // A later report replaces the whole row, so the map holds the latest state of each download and
  // not its history.
  void show_row(const DownloadRow& row) override { rows[row.id] = row; }
  void remove_row(std::uint64_t id) override { rows.erase(id); }
  std::map<std::uint64_t, DownloadRow> rows;
};

/// What the engine does with the destination it is given: writes the download there.
void engine_writes(const std::filesystem::path& destination, const std::string& content) {
  // The stream is a temporary, closed at the end of the statement, so the content is in the file
  // before the test reports the finish.
  std::ofstream(destination, std::ios::binary | std::ios::trunc) << content;
}

// A list made in a test body is destroyed before these members, so the folder is still there when
// the list clears away its running parts.
class DownloadListTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  RecordingView view;
};

TEST_F(DownloadListTest, ADownloadIsSavedWholeUnderAUniqueNameAndShownThroughout) {
  // Takes the plain name in advance, so the finish has to pick a numbered one.
  folder.write("informe.csv", "already here");
  DownloadList list(folder.path(), view);

  const auto part = list.started(7, "informe.csv");
  ASSERT_TRUE(part) << part.error();
  EXPECT_EQ(view.rows.at(7).state, DownloadState::running);
  EXPECT_EQ(view.rows.at(7).name, "informe.csv");
  // No fraction is shown until the engine reports one, which is different from a fraction of zero.
  EXPECT_EQ(view.rows.at(7).fraction, std::nullopt);

  engine_writes(*part, "a;b\n1;2\n");
  list.progressed(7, 0.5);
  EXPECT_EQ(view.rows.at(7).fraction, 0.5);
  EXPECT_EQ(folder.names(), (std::set<std::string>{"informe.csv", part->filename()}))
      << "nothing under a real name while it runs";

  list.finished(7);
  const auto& row = view.rows.at(7);
  EXPECT_EQ(row.state, DownloadState::finished);
  // The row showed the suggested name until now; the name really taken is known only at the
  // finish.
  EXPECT_EQ(row.name, "informe (1).csv");
  EXPECT_EQ(row.file, folder.path() / "informe (1).csv");
  // The last report was 0.5, so it is the finish that fills the bar.
  EXPECT_EQ(row.fraction, 1.0);
  EXPECT_EQ(folder.read("informe (1).csv"), "a;b\n1;2\n");
  EXPECT_EQ(folder.read("informe.csv"), "already here");
  EXPECT_EQ(folder.names(), (std::set<std::string>{"informe.csv", "informe (1).csv"}));
}

TEST_F(DownloadListTest, AnEndedDownloadLeavesNothingButTheFilesThatWereThere) {
  struct Case {
    const char* name;
    bool cancelled;
    DownloadState expected;
  };
  const Case cases[] = {
      {"failed", false, DownloadState::failed},
      {"cancelled", true, DownloadState::cancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder here;
    here.write("informe.csv", "already here");
    RecordingView bar;
    DownloadList list(here.path(), bar);
    const auto part = list.started(1, "informe.csv");
    ASSERT_TRUE(part) << part.error();
    engine_writes(*part, "half");

    // The flag only selects the final state; the part is removed in both cases.
    list.failed(1, c.cancelled);
    // The engine reports the end once more, as WebKitGTK does after a failure.
    list.finished(1);
    list.progressed(1, 0.9);

    // The first ending holds: neither the later finish nor the late progress may bring the row
    // back to finished or running.
    EXPECT_EQ(bar.rows.at(1).state, c.expected);
    EXPECT_EQ(here.names(), std::set<std::string>{"informe.csv"});
    EXPECT_EQ(here.read("informe.csv"), "already here");
  }
}

TEST_F(DownloadListTest, TheSameNameTwiceAtOnceGetsTwoFiles) {
  DownloadList list(folder.path(), view);
  // Both start before either ends, so the parts must differ although the suggested names are
  // equal.
  const auto first = list.started(1, "informe.csv");
  const auto second = list.started(2, "informe.csv");
  ASSERT_TRUE(first && second);
  engine_writes(*first, "first");
  engine_writes(*second, "second");
  // The later one finishes first and takes the plain name.
  list.finished(2);
  list.finished(1);
  EXPECT_EQ(view.rows.at(2).name, "informe.csv");
  EXPECT_EQ(view.rows.at(1).name, "informe (1).csv");
  EXPECT_EQ(folder.read("informe.csv"), "second");
  EXPECT_EQ(folder.read("informe (1).csv"), "first");
  EXPECT_EQ(folder.names().size(), 2u);
}

TEST_F(DownloadListTest, ASuggestedNameCannotLeaveTheFolder) {
  DownloadList list(folder.path(), view);
  const auto part = list.started(1, "../../escape.sh");
  ASSERT_TRUE(part) << part.error();
  EXPECT_EQ(part->parent_path(), folder.path());
  engine_writes(*part, "x");
  list.finished(1);
  // The slashes become underscores, giving ".._.._escape.sh", and the leading dots are then
  // dropped.
  EXPECT_EQ(view.rows.at(1).file, folder.path() / "_.._escape.sh");
}

TEST_F(DownloadListTest, AFolderThatTakesNoFileShowsTheDownloadFailed) {
  DownloadList list(folder.path() / "missing", view);
  const auto part = list.started(1, "informe.csv");
  // The folder is not created on demand. The caller gets an error and no path, yet a row appears
  // so that the user sees the failure.
  EXPECT_FALSE(part);
  EXPECT_EQ(view.rows.at(1).state, DownloadState::failed);
  list.finished(1);
  EXPECT_EQ(view.rows.at(1).state, DownloadState::failed);
}

TEST_F(DownloadListTest, DismissingRemovesTheRowAndARunningDownloadsPart) {
  DownloadList list(folder.path(), view);
  const auto saved = list.started(1, "informe.csv");
  const auto running = list.started(2, "otro.csv");
  ASSERT_TRUE(saved && running);
  list.finished(1);

  // The three ids are a finished download, a running one and one that was never started; the last
  // must do nothing.
  list.dismissed(1);
  list.dismissed(2);
  list.dismissed(3);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(list.row(1), nullptr);
  EXPECT_EQ(folder.names(), std::set<std::string>{"informe.csv"}) << "the saved file stays, the part goes";
}

TEST_F(DownloadListTest, RunningDownloadsLeaveNoPartWhenTheListGoes) {
  {
    // The inner scope destroys the list while download 1 is still running. Download 2 is already
    // published, so its file must survive.
    DownloadList list(folder.path(), view);
    ASSERT_TRUE(list.started(1, "informe.csv"));
    ASSERT_TRUE(list.started(2, "otro.csv"));
    list.finished(2);
  }
  EXPECT_EQ(folder.names(), std::set<std::string>{"otro.csv"});
}

TEST_F(DownloadListTest, ReportsAboutUnknownDownloadsAndASecondStartAreIgnored) {
  DownloadList list(folder.path(), view);
  list.progressed(9, 0.5);
  list.finished(9);
  list.failed(9, false);
  EXPECT_TRUE(view.rows.empty());
  ASSERT_TRUE(list.started(1, "informe.csv"));
  // An id in use is refused without touching its row.
  EXPECT_FALSE(list.started(1, "otro.csv"));
  EXPECT_EQ(view.rows.at(1).name, "informe.csv");
  // The single entry is the part of the first start; the refused one must not leave another
  // behind.
  EXPECT_EQ(folder.names().size(), 1u);
}

TEST(DownloadActions, EachStateOffersWhatTheUserCanDoThen) {
  struct Case {
    DownloadState state;
    std::vector<DownloadAction> expected;
  };
  const Case cases[] = {
      {DownloadState::running, {DownloadAction::cancel}},
      {DownloadState::finished, {DownloadAction::open, DownloadAction::show_in_folder, DownloadAction::dismiss}},
      {DownloadState::failed, {DownloadAction::dismiss}},
      {DownloadState::cancelled, {DownloadAction::dismiss}},
  };
  for (const auto& c : cases) EXPECT_EQ(actions_of(DownloadRow{.state = c.state}), c.expected);
}

TEST(DownloadActions, TheProgressIsKeptBetweenZeroAndOne) {
  TemporaryFolder folder;
  RecordingView view;
  DownloadList list(folder.path(), view);
  ASSERT_TRUE(list.started(1, "informe.csv"));
  // Values outside the range are clamped, not rejected: -0.5 shows as 0.0 and 3.0 as 1.0.
  for (const auto [reported, shown] : {std::pair{-0.5, 0.0}, {0.25, 0.25}, {3.0, 1.0}}) {
    list.progressed(1, reported);
    EXPECT_EQ(view.rows.at(1).fraction, shown);
  }
}

}  // namespace
}  // namespace quorix::shell::downloads
