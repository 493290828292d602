#pragma once

#include <filesystem>
#include <optional>

namespace quorix {

/// The per-user folder where applications keep local data: LocalAppData on Windows,
/// $XDG_DATA_HOME (or ~/.local/share) elsewhere. nullopt when it cannot be resolved.
/// Any thread.
std::optional<std::filesystem::path> local_app_data_folder();

}  // namespace quorix
