#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "context/window_definition.hpp"

namespace quorix::context {

/// The browsing-data folder of a window's web view: its own data directory when it names
/// one, otherwise the per-user local data folder joined with the application identifier.
/// nullopt leaves the web view's engine its own default.
std::optional<std::filesystem::path> browsing_data_folder(const WindowDefinition& window,
                                                          std::string_view identifier);

}  // namespace quorix::context
