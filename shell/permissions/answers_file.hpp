#pragma once

#include <filesystem>
#include <optional>

#include "base/expected.hpp"
#include "shell/permissions/answers.hpp"

namespace quorix::shell::permissions {

/// Where a web view's answers are kept: "permissions.json" in its browsing-data folder,
/// beside the engine's own data, so they go where the login goes. None for a private web
/// view, which keeps nothing on disk, or for one without a folder of its own.
std::optional<std::filesystem::path> answers_file(const std::optional<std::filesystem::path>& data_folder,
                                                  bool private_browsing);

/// The answers kept in `file`; none when it is missing, unreadable or damaged (see
/// `parse_answers`). Never throws.
Answers read_answers(const std::filesystem::path& file) noexcept;

/// Writes `answers` to `file` whole or not at all: into a new file of its own beside it,
/// then renamed over it, so a reader (or the next start after a crash) finds the old
/// answers or the new ones, never half a file. Fails with a description when the folder
/// cannot take the file; `file` is then as it was. Any thread, one writer per file.
Expected<void> write_answers(const std::filesystem::path& file, const Answers& answers);

}  // namespace quorix::shell::permissions
