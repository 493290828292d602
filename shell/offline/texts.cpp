/*
 * Picks the language of the client's page from the user's preferences and supplies its wording.
 * Each locale name is cut down to its language subtag and compared with the tags of the text
 * table, so adding a language starts with an entry there. The chosen Language then selects the
 * entry, and the kind of failure selects the sentence in it.
 */
#include "shell/offline/texts.hpp"

#include <array>
#include <cctype>

namespace quorix::shell::offline {
namespace {

// Every text of the page.
constexpr std::array kTexts{
    PageTexts{
        .tag = "es",
        .offline = "No se puede acceder a Quorix ERP porque este equipo no tiene conexión a la red.",
        .server_not_answering = "No se puede acceder a Quorix ERP porque el servidor no responde.",
        .secure_connection_failed =
            "No se puede acceder a Quorix ERP porque no se ha podido establecer una conexión segura con el servidor.",
        .address = "Dirección",
        .try_again = "Reintentar",
        .retries_by_itself = "Quorix lo volverá a intentar por sí solo dentro de {seconds} s.",
    },
    PageTexts{
        .tag = "en",
        .offline = "Quorix ERP cannot be reached because this computer is offline.",
        .server_not_answering = "Quorix ERP cannot be reached because the server is not answering.",
        .secure_connection_failed = "Quorix ERP cannot be reached because a secure connection to the server failed.",
        .address = "Address",
        .try_again = "Try again",
        .retries_by_itself = "Quorix will try again by itself in {seconds} s.",
    },
};

/// The primary language subtag of a locale name, lower case: "es" of "es_ES.UTF-8".
std::string primary_language(std::string_view name) {
  std::string language;
  for (const char c : name) {
    // "en-GB" stops at the hyphen and gives "en"; a name without a separator is taken whole, so
    // "C" gives "c", which matches no tag.
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return language;
}

}  // namespace

Language choose_language(const std::vector<std::string>& preferred) {
  for (const auto& name : preferred) {
    const auto language = primary_language(name);
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
      // The table index becomes the enum value, so the entries must follow the order of Language's
      // enumerators.
      if (language == kTexts[i].tag) return static_cast<Language>(i);
    }
  }
  return Language::spanish;
}

const PageTexts& page_texts(Language language) noexcept { return in_language(kTexts, language); }

std::string_view PageTexts::sentence(Unreachable why) const noexcept {
  switch (why) {
    case Unreachable::offline:
      return offline;
    case Unreachable::server_not_answering:
      return server_not_answering;
    case Unreachable::secure_connection_failed:
      return secure_connection_failed;
  }
  return server_not_answering;
}

}  // namespace quorix::shell::offline
