/*
 * Takes each download from running to one end state, pairing its row with its part file and
 * showing each change in the view. `started` adds the entry; later engine reports go through
 * `running`, which turns away unknown and ended ids, so a download ends only once. `finished` and
 * `end` settle the file before the row is shown.
 */
#include "shell/downloads/download_list.hpp"

#include <algorithm>
#include <utility>

#include "base/diagnostic_log.hpp"
#include "shell/downloads/file_name.hpp"
#include "shell/downloads/part_file.hpp"

namespace quorix::shell::downloads {

std::vector<DownloadAction> actions_of(const DownloadRow& row) {
  switch (row.state) {
    case DownloadState::running:
      return {DownloadAction::cancel};
    case DownloadState::finished:
      return {DownloadAction::open, DownloadAction::show_in_folder, DownloadAction::dismiss};
    case DownloadState::failed:
    case DownloadState::cancelled:
      return {DownloadAction::dismiss};
  }
  return {DownloadAction::dismiss};
}

DownloadList::DownloadList(std::filesystem::path folder, DownloadsView& view)
    : m_folder(std::move(folder)), m_view(view) {}

DownloadList::~DownloadList() {
  for (auto& [id, entry] : m_entries) {
    // Only a running entry still has a part file: publishing renames it away, and `end` removes
    // it.
    if (entry.row.state == DownloadState::running) discard_part_file(entry.part);
  }
}

Expected<std::filesystem::path> DownloadList::started(std::uint64_t id, std::string_view suggested_name) {
  if (m_entries.contains(id)) return fail("the download is already known");
  auto& entry = m_entries[id];
  entry.row = {.id = id, .name = safe_file_name(suggested_name)};
  auto part = create_part_file(m_folder, entry.row.name);
  if (!part) {
    diagnostic_log().write_line("a download failed: " + part.error());
    // The failed row stays in the map, so later engine reports for this id find it not running and
    // change nothing.
    entry.row.state = DownloadState::failed;
  } else {
    entry.part = *part;
  }
  m_view.show_row(entry.row);
  return part;
}

void DownloadList::progressed(std::uint64_t id, double fraction) {
  auto* entry = running(id);
  if (entry == nullptr) return;
  // An estimate of 1.2 is kept as 1.0, and one of -0.5 as 0.0.
  entry->row.fraction = std::clamp(fraction, 0.0, 1.0);
  m_view.show_row(entry->row);
}

void DownloadList::finished(std::uint64_t id) {
  auto* entry = running(id);
  if (entry == nullptr) return;
  const auto saved = publish_part_file(entry->part, m_folder, entry->row.name);
  if (!saved) {
    diagnostic_log().write_line("a download failed: " + saved.error());
    end(*entry, DownloadState::failed);
    return;
  }
  entry->row.file = *saved;
  // The wanted name may have been in use: "informe.csv" can come back as "informe (1).csv", so the
  // row takes the name from the saved path.
  entry->row.name = saved->filename().string();
  entry->row.fraction = 1.0;
  entry->row.state = DownloadState::finished;
  m_view.show_row(entry->row);
}

void DownloadList::failed(std::uint64_t id, bool cancelled) {
  if (auto* entry = running(id)) end(*entry, cancelled ? DownloadState::cancelled : DownloadState::failed);
}

void DownloadList::dismissed(std::uint64_t id) {
  const auto found = m_entries.find(id);
  if (found == m_entries.end()) return;
  // The entry holds the list's only record of the part file's path, so the file must go before the
  // entry is erased.
  if (found->second.row.state == DownloadState::running) discard_part_file(found->second.part);
  m_entries.erase(found);
  m_view.remove_row(id);
}

const DownloadRow* DownloadList::row(std::uint64_t id) const {
  const auto found = m_entries.find(id);
  return found == m_entries.end() ? nullptr : &found->second.row;
}

DownloadList::Entry* DownloadList::running(std::uint64_t id) {
  const auto found = m_entries.find(id);
  if (found == m_entries.end() || found->second.row.state != DownloadState::running) return nullptr;
  return &found->second;
}

void DownloadList::end(Entry& entry, DownloadState state) {
  discard_part_file(entry.part);
  entry.row.state = state;
  m_view.show_row(entry.row);
}

}  // namespace quorix::shell::downloads
