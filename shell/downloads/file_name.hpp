#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix::shell::downloads {

/// The longest name, in bytes, that a saved download gets: file systems allow 255, and
/// the number that makes a name unique and the part file's marks must still fit.
inline constexpr std::size_t kMaxFileNameBytes = 200;

/// A file name the download folder can hold, made from the name a server or a page
/// suggests (which they choose, not the user): one name with no folder in it, valid
/// UTF-8, no control or direction-changing characters (each becomes "_"), no leading or
/// trailing dots or spaces (so neither "." nor ".." nor a hidden file), at most
/// `kMaxFileNameBytes` bytes with its extension kept, and "download" when nothing is left.
std::string safe_file_name(std::string_view suggested);

/// The `number`th alternative of `name` for a folder that already holds it: `name`
/// itself for 0, otherwise "informe (1).csv" for "informe.csv" and 1.
std::string numbered_file_name(std::string_view name, unsigned number);

}  // namespace quorix::shell::downloads
