#include "shell/downloads/download_folder.hpp"

#include <system_error>

namespace quorix::shell::downloads {
namespace {

bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

/// Whether `path` is a folder now, making it (and its parents) when it is missing.
bool have_folder(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return is_folder(path);
}

}  // namespace

std::filesystem::path choose_download_folder(const std::optional<std::filesystem::path>& named,
                                             const std::filesystem::path& home) {
  // A relative name would depend on the directory the client was started in.
  if (named && named->is_absolute() && have_folder(*named)) return *named;
  if (const auto downloads = home / "Downloads"; is_folder(downloads)) return downloads;
  return home;
}

}  // namespace quorix::shell::downloads
