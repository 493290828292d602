/*
 * Checks how permissions translate to and from their names, and which permissions each ask needs
 * an answer for. The names are tested in both directions from one table, so a name that changes on
 * one side only is noticed.
 */
#include "shell/permissions/permission.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorix::shell::permissions {
namespace {

TEST(Permission, EachNameReadsBackAsItsPermissionAndNoOtherNameDoes) {
  struct Case {
    Permission permission;
    std::string_view name;
  };
  const Case cases[] = {
      {Permission::notifications, "notifications"},   {Permission::clipboard_read, "clipboard-read"},
      {Permission::camera, "camera"},                 {Permission::microphone, "microphone"},
      {Permission::persistent_storage, "persistent-storage"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_of(c.permission), c.name);
    EXPECT_EQ(permission_named(c.name), c.permission) << c.name;
  }
  // The match is exact: a capital letter, a trailing blank or an underscore in place of the hyphen
  // gives nullopt, and so does the empty name.
  for (const auto* unknown : {"", "Camera", "geolocation", "camera ", "clipboard_read"}) {
    EXPECT_EQ(permission_named(unknown), std::nullopt) << unknown;
  }
}

TEST(Permission, CameraAndMicrophoneTogetherAreAnsweredForBoth) {
  struct Case {
    Ask ask;
    std::vector<Permission> permissions;
  };
  const Case cases[] = {
      {Ask::notifications, {Permission::notifications}},
      {Ask::clipboard_read, {Permission::clipboard_read}},
      {Ask::camera, {Permission::camera}},
      {Ask::microphone, {Permission::microphone}},
      {Ask::camera_and_microphone, {Permission::camera, Permission::microphone}},
      {Ask::persistent_storage, {Permission::persistent_storage}},
  };
  for (const auto& c : cases) {
    const auto found = permissions_of(c.ask);
    // The comparison includes the order, so the camera has to come before the microphone.
    EXPECT_EQ(std::vector<Permission>(found.begin(), found.end()), c.permissions);
  }
}

}  // namespace
}  // namespace quorix::shell::permissions
