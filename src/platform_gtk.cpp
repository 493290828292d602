/*
 * Makes the GTK backend the one this executable runs on.
 */
#include "shell/gtk/backend.hpp"
#include "src/platform.hpp"

namespace quorix {

std::unique_ptr<shell::Backend> make_platform_backend() { return std::make_unique<shell::gtk::GtkBackend>(); }

}  // namespace quorix
