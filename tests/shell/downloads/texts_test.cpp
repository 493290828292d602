/*
 * Checks the words shown for downloads in Spanish and English: the labels of the actions, the
 * texts of the states, and the status line made from a row. The status line adds a percentage only
 * to a running download whose fraction is known.
 */
#include "shell/downloads/texts.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorix::shell::downloads {
namespace {

using offline::Language;

TEST(DownloadTexts, EveryLanguageNamesEachActionAndStateDifferently) {
  for (const auto language : {Language::spanish, Language::english}) {
    const auto& texts = download_texts(language);
    // A set drops equal texts, so four entries prove that no two labels are the same.
    const std::set<std::string_view> actions{
        texts.action(DownloadAction::cancel), texts.action(DownloadAction::open),
        texts.action(DownloadAction::show_in_folder), texts.action(DownloadAction::dismiss)};
    EXPECT_EQ(actions.size(), 4u);
    const std::set<std::string_view> states{texts.running, texts.finished, texts.failed, texts.cancelled};
    EXPECT_EQ(states.size(), 4u);
    for (const auto text : states) EXPECT_FALSE(text.empty());
  }
}

TEST(DownloadTexts, TheStatusLineSaysHowTheDownloadStands) {
  struct Case {
    Language language;
    DownloadState state;
    std::optional<double> fraction;
    std::string expected;
  };
  // The percentage is cut, not rounded: 0.456 gives 45. A running download stops at 99, even at
  // 1.0. The 0.3 in the failed and cancelled rows must leave no trace in the text.
  const Case cases[] = {
      {Language::english, DownloadState::running, std::nullopt, "Downloading…"},
      {Language::english, DownloadState::running, 0.0, "Downloading… 0 %"},
      {Language::spanish, DownloadState::running, 0.456, "Descargando… 45 %"},
      // Not "100 %" before the file is saved.
      {Language::english, DownloadState::running, 1.0, "Downloading… 99 %"},
      {Language::english, DownloadState::finished, 1.0, "Downloaded"},
      {Language::spanish, DownloadState::finished, 1.0, "Descargado"},
      {Language::english, DownloadState::failed, 0.3, "Download failed"},
      {Language::spanish, DownloadState::cancelled, 0.3, "Descarga cancelada"},
  };
  for (const auto& c : cases) {
    const DownloadRow row{.id = 1, .name = "informe.csv", .state = c.state, .fraction = c.fraction};
    EXPECT_EQ(download_texts(c.language).status(row), c.expected);
  }
  EXPECT_EQ(download_texts(Language::english).action(DownloadAction::show_in_folder), "Show in folder");
  EXPECT_EQ(download_texts(Language::spanish).action(DownloadAction::open), "Abrir");
}

}  // namespace
}  // namespace quorix::shell::downloads
