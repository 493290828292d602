#pragma once

#include <string>
#include <string_view>

#include "shell/offline/language.hpp"
#include "shell/permissions/permission.hpp"

namespace quorix::shell::permissions {

/// What the user is shown when a site asks for a permission, in one language, chosen as
/// the client's own page's are (offline/texts.hpp). Plain text.
struct PermissionTexts {
  /// The dialog's title.
  std::string_view title;
  /// Stands between the site's origin and what it asks for: "<origin> wants to <ask>."
  std::string_view wants;
  /// What each ask asks to do, said after `wants`.
  std::string_view notifications;
  std::string_view clipboard_read;
  std::string_view camera;
  std::string_view microphone;
  std::string_view camera_and_microphone;
  std::string_view persistent_storage;
  /// Says that the answer holds for the site from now on.
  std::string_view remembered;
  std::string_view allow;
  std::string_view deny;

  std::string_view what(Ask ask) const noexcept;
  /// The dialog's question, naming the site by `origin` and what it asks for.
  std::string question(std::string_view origin, Ask ask) const;
};

const PermissionTexts& permission_texts(offline::Language language) noexcept;

}  // namespace quorix::shell::permissions
