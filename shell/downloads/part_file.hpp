#pragma once

#include <filesystem>
#include <string_view>

#include "base/expected.hpp"

namespace quorix::shell::downloads {

/// A download is written to a part file of its own in the download folder and becomes
/// the file under its real name only once it is whole, so the real name never holds half
/// a file and no file the folder already holds is written over or removed. POSIX only;
/// any thread.

/// Makes a new, empty part file in `folder` for a download to be saved as `name`: a
/// hidden name of its own that no other file has (made with exclusive creation, so
/// nothing can hold it in between). Fails when the folder cannot take a file.
Expected<std::filesystem::path> create_part_file(const std::filesystem::path& folder, std::string_view name);

/// Gives the whole `part` file the first free name of "name", "name (1)", "name (2)", ...
/// in `folder`, and returns the name it got. Each name is taken by a rename that fails
/// on a name in use rather than replacing it, so a file that appears meanwhile is never
/// overwritten. Fails when no name can be taken; `part` then stays where it is.
Expected<std::filesystem::path> publish_part_file(const std::filesystem::path& part,
                                                  const std::filesystem::path& folder, std::string_view name);

/// Removes `part`, if it is still there.
void discard_part_file(const std::filesystem::path& part) noexcept;

}  // namespace quorix::shell::downloads
