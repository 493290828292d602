/*
 * Binds the portable make_platform_backend factory to the Win32 backend.
 */
#include "shell/win32/win32_backend.hpp"

namespace quorix::shell {

std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace quorix::shell
