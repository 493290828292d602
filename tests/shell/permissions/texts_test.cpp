/*
 * Checks the wording of permission prompts in Spanish and English: the phrase for each ask, the
 * question built around a site's origin, and the button labels.
 */
#include "shell/permissions/texts.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorix::shell::permissions {
namespace {

using offline::Language;

TEST(PermissionTexts, EveryLanguageSaysEachAskDifferently) {
  for (const auto language : {Language::spanish, Language::english}) {
    const auto& texts = permission_texts(language);
    // A set drops equal entries, so six asks leave six entries only if no two share a phrase. It
    // is built anew for each language, because phrases are compared only within one.
    std::set<std::string_view> said;
    for (const auto ask : {Ask::notifications, Ask::clipboard_read, Ask::camera, Ask::microphone,
                           Ask::camera_and_microphone, Ask::persistent_storage}) {
      said.insert(texts.what(ask));
    }
    EXPECT_EQ(said.size(), 6u);
    EXPECT_NE(texts.allow, texts.deny);
  }
}

TEST(PermissionTexts, TheQuestionNamesTheSiteAndWhatItAsksFor) {
  struct Case {
    Language language;
    Ask ask;
    std::string expected;
  };
  const Case cases[] = {
      {Language::english, Ask::notifications, "https://erp.example wants to show notifications."},
      {Language::spanish, Ask::notifications, "https://erp.example quiere mostrar notificaciones."},
      {Language::english, Ask::camera_and_microphone, "https://erp.example wants to use your camera and microphone."},
      {Language::spanish, Ask::clipboard_read, "https://erp.example quiere leer el portapapeles."},
  };
  // The origin is put in front as given, and the language decides both the phrase and the sentence
  // around it.
  for (const auto& c : cases) EXPECT_EQ(permission_texts(c.language).question("https://erp.example", c.ask), c.expected);
  EXPECT_EQ(permission_texts(Language::spanish).allow, "Permitir");
  EXPECT_EQ(permission_texts(Language::english).deny, "Deny");
}

}  // namespace
}  // namespace quorix::shell::permissions
