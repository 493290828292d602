#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace quorix::shell::permissions {

/// What a site may be allowed to do, each answered and remembered on its own.
enum class Permission { notifications, clipboard_read, camera, microphone, persistent_storage };

/// What a site asks for at once: one permission, or the camera and the microphone
/// together, which the user answers with one choice.
enum class Ask { notifications, clipboard_read, camera, microphone, camera_and_microphone, persistent_storage };

/// The permissions `ask` is answered for, in a fixed order.
std::span<const Permission> permissions_of(Ask ask) noexcept;

/// The permission's name as the page's permission queries and the remembered answers
/// call it ("notifications", "clipboard-read", "camera", "microphone",
/// "persistent-storage").
std::string_view name_of(Permission permission) noexcept;

/// The permission named `name` (as `name_of` gives it); nullopt for any other name.
std::optional<Permission> permission_named(std::string_view name) noexcept;

}  // namespace quorix::shell::permissions
