/*
 * Resolves where a web view keeps its browsing data: a window's own directory is returned
 * unchanged, and the identifier is appended only to the per-user base.
 */
#include "context/data_folder.hpp"

#include "base/user_folders.hpp"

namespace quorix::context {

std::optional<std::filesystem::path> browsing_data_folder(const WindowDefinition& window,
                                                          std::string_view identifier) {
  if (window.data_directory) return std::filesystem::path(*window.data_directory);
  if (auto base = local_app_data_folder()) return *base / identifier;
  return std::nullopt;
}

}  // namespace quorix::context
