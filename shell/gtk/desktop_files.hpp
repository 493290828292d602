#pragma once

#include <filesystem>

namespace quorix::shell::gtk {

/// Opens `file` with the desktop's application for its type. A failure is logged. UI thread.
void open_file(const std::filesystem::path& file);

/// Shows `file` selected in the desktop's file manager (its FileManager1 D-Bus service),
/// or opens the folder holding it where no file manager offers that. A failure is
/// logged. UI thread.
void show_in_folder(const std::filesystem::path& file);

}  // namespace quorix::shell::gtk
