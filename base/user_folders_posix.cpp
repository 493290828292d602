#include <cstdlib>

#include "base/user_folders.hpp"

namespace quorix {

std::optional<std::filesystem::path> local_app_data_folder() {
  // The XDG base-directory rules: a relative value is invalid and must be ignored.
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && data_home[0] == '/') {
    return std::filesystem::path(data_home);
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  return std::nullopt;
}

}  // namespace quorix
