/*
 * Holds the permission dialog's wording in Spanish and English and builds its question.
 * permission_texts picks the entry of kTexts for a language. question then joins the origin, that
 * entry's wants and the phrase that what returns.
 */
#include "shell/permissions/texts.hpp"

#include <array>

namespace quorix::shell::permissions {
namespace {

// A field left out of an entry would still compile, as an empty view, so a new field needs its
// text in both.
constexpr std::array kTexts{
    PermissionTexts{
        .title = "Solicitud de permiso",
        .wants = "quiere",
        .notifications = "mostrar notificaciones",
        .clipboard_read = "leer el portapapeles",
        .camera = "usar la cámara",
        .microphone = "usar el micrófono",
        .camera_and_microphone = "usar la cámara y el micrófono",
        .persistent_storage = "guardar datos de forma permanente en este equipo",
        .remembered = "Se recordará la respuesta para este sitio.",
        .allow = "Permitir",
        .deny = "Denegar",
    },
    PermissionTexts{
        .title = "Permission request",
        .wants = "wants to",
        .notifications = "show notifications",
        .clipboard_read = "read the clipboard",
        .camera = "use your camera",
        .microphone = "use your microphone",
        .camera_and_microphone = "use your camera and microphone",
        .persistent_storage = "store data permanently on this device",
        .remembered = "Your answer will be remembered for this site.",
        .allow = "Allow",
        .deny = "Deny",
    },
};

}  // namespace

std::string_view PermissionTexts::what(Ask ask) const noexcept {
  switch (ask) {
    case Ask::notifications:
      return notifications;
    case Ask::clipboard_read:
      return clipboard_read;
    case Ask::camera:
      return camera;
    case Ask::microphone:
      return microphone;
    case Ask::camera_and_microphone:
      return camera_and_microphone;
    case Ask::persistent_storage:
      return persistent_storage;
  }
  // Reached only by a value that matches no case above; without a default, compilers can warn when
  // a new Ask is not handled.
  return notifications;
}

// With the English entry, origin O and Ask::camera give "O wants to use your camera."; the spaces
// and full stop come from here, not from the phrases.
std::string PermissionTexts::question(std::string_view origin, Ask ask) const {
  std::string text(origin);
  text += ' ';
  text += wants;
  text += ' ';
  text += what(ask);
  text += '.';
  return text;
}

const PermissionTexts& permission_texts(offline::Language language) noexcept {
  return offline::in_language(kTexts, language);
}

}  // namespace quorix::shell::permissions
