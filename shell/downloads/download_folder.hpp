#pragma once

#include <filesystem>
#include <optional>

namespace quorix::shell::downloads {

/// The folder downloads are saved in: the user's download folder as the desktop names it
/// (`named`, the XDG user directory, made when it does not exist yet), else "Downloads" in
/// `home` when that exists, else `home` itself. Any thread.
std::filesystem::path choose_download_folder(const std::optional<std::filesystem::path>& named,
                                             const std::filesystem::path& home);

}  // namespace quorix::shell::downloads
