#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.hpp"

namespace quorix::shell::downloads {

enum class DownloadState { running, finished, failed, cancelled };

/// What the user can do with a download from the bar.
enum class DownloadAction { cancel, open, show_in_folder, dismiss };

/// One download as the bar shows it.
struct DownloadRow {
  std::uint64_t id = 0;
  /// The name it is saved under: the safe form of the suggested name while it runs, the
  /// name it got once it is saved.
  std::string name;
  DownloadState state = DownloadState::running;
  /// How much has arrived, from 0 to 1; none while the engine cannot tell.
  std::optional<double> fraction;
  /// The saved file, once finished.
  std::filesystem::path file;
};

/// The actions a download in its state offers: cancel while it runs; open and show in the
/// folder once saved; dismissing once it has ended, however it ended.
std::vector<DownloadAction> actions_of(const DownloadRow& row);

/// The bar that shows the downloads. UI thread.
class DownloadsView {
 public:
  virtual ~DownloadsView() = default;
  /// `row` is new or has changed.
  virtual void show_row(const DownloadRow& row) = 0;
  /// The row `id` is gone.
  virtual void remove_row(std::uint64_t id) = 0;
};

/// The downloads of one window, from the engine's reports to the files in the download
/// folder: each is written to a part file (part_file.hpp) and saved under its unique name
/// once whole; one that fails or is cancelled leaves nothing behind. The backend names
/// each download with an id of its own and reports what the engine says of it; reports
/// about a download that has ended, or that this list never took, are ignored. Running
/// downloads' part files are removed when the list goes. UI thread only.
class DownloadList {
 public:
  /// `view` must outlive the list.
  DownloadList(std::filesystem::path folder, DownloadsView& view);
  ~DownloadList();
  DownloadList(const DownloadList&) = delete;
  DownloadList& operator=(const DownloadList&) = delete;

  /// The engine asks where the download `id`, suggested to be called `suggested_name`,
  /// goes. Returns the part file the engine writes to; on a failure the download is shown
  /// failed and the engine must cancel it.
  Expected<std::filesystem::path> started(std::uint64_t id, std::string_view suggested_name);
  /// The engine's estimate of how much of `id` has arrived, from 0 to 1.
  void progressed(std::uint64_t id, double fraction);
  /// The engine has written all of `id` to its part file.
  void finished(std::uint64_t id);
  /// The engine stopped `id`: cancelled by the user, or failed.
  void failed(std::uint64_t id, bool cancelled);
  /// The user dismissed the row `id`; a running download is cancelled first by the bar.
  void dismissed(std::uint64_t id);

  /// The row `id`, or null when there is none.
  const DownloadRow* row(std::uint64_t id) const;

 private:
  struct Entry {
    DownloadRow row;
    std::filesystem::path part;
  };
  Entry* running(std::uint64_t id);
  void end(Entry& entry, DownloadState state);

  std::filesystem::path m_folder;
  DownloadsView& m_view;
  std::map<std::uint64_t, Entry> m_entries;
};

}  // namespace quorix::shell::downloads
