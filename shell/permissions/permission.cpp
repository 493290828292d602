/*
 * Maps asks to the permissions they cover, and permissions to their text names and back. Both name
 * lookups scan one table, so a name written out reads back as the same permission.
 */
#include "shell/permissions/permission.hpp"

#include <array>
#include <utility>

namespace quorix::shell::permissions {
namespace {

// A new permission needs an entry here, or name_of gives an empty name and permission_named never
// finds it.
constexpr std::array kNames{
    std::pair{Permission::notifications, std::string_view("notifications")},
    std::pair{Permission::clipboard_read, std::string_view("clipboard-read")},
    std::pair{Permission::camera, std::string_view("camera")},
    std::pair{Permission::microphone, std::string_view("microphone")},
    std::pair{Permission::persistent_storage, std::string_view("persistent-storage")},
};

constexpr std::array kNotifications{Permission::notifications};
constexpr std::array kClipboardRead{Permission::clipboard_read};
constexpr std::array kCamera{Permission::camera};
constexpr std::array kMicrophone{Permission::microphone};
// The one ask that covers two permissions; a single answer to it is stored under each.
constexpr std::array kCameraAndMicrophone{Permission::camera, Permission::microphone};
constexpr std::array kPersistentStorage{Permission::persistent_storage};

}  // namespace

// The spans point into constants with static lifetime, so callers may keep them.
std::span<const Permission> permissions_of(Ask ask) noexcept {
  switch (ask) {
    case Ask::notifications:
      return kNotifications;
    case Ask::clipboard_read:
      return kClipboardRead;
    case Ask::camera:
      return kCamera;
    case Ask::microphone:
      return kMicrophone;
    case Ask::camera_and_microphone:
      return kCameraAndMicrophone;
    case Ask::persistent_storage:
      return kPersistentStorage;
  }
  // Reached only for a value outside the enum, which covers no permissions.
  return {};
}

std::string_view name_of(Permission permission) noexcept {
  for (const auto& [known, name] : kNames) {
    if (known == permission) return name;
  }
  return {};
}

std::optional<Permission> permission_named(std::string_view name) noexcept {
  for (const auto& [permission, known] : kNames) {
    if (known == name) return permission;
  }
  return std::nullopt;
}

}  // namespace quorix::shell::permissions
