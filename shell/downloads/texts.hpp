#pragma once

#include <string>
#include <string_view>

#include "shell/downloads/download_list.hpp"
#include "shell/offline/language.hpp"

namespace quorix::shell::downloads {

/// The download bar's texts in one language, chosen as the client's own page's are
/// (offline/texts.hpp). Plain text.
struct DownloadTexts {
  std::string_view cancel;
  std::string_view open;
  std::string_view show_in_folder;
  std::string_view dismiss;
  /// One line per state of a download, beside its name.
  std::string_view running;
  std::string_view finished;
  std::string_view failed;
  std::string_view cancelled;

  /// The label of `action`'s button.
  std::string_view action(DownloadAction action) const noexcept;
  /// The line that says how `row` stands: its state, and while it runs the share that
  /// has arrived ("Downloading… 45 %") when the engine can tell.
  std::string status(const DownloadRow& row) const;
};

const DownloadTexts& download_texts(offline::Language language) noexcept;

}  // namespace quorix::shell::downloads
