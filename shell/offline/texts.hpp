#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/offline/language.hpp"
#include "shell/offline/navigation_error.hpp"

namespace quorix::shell::offline {

/// The first of the user's preferred languages that the page is written in. Each entry is
/// a locale or language name as the system gives it ("es_ES.UTF-8", "en-GB", "es"); "C",
/// "POSIX" and languages without texts are passed over. With none left, Spanish: the
/// product's users are in the Spanish market, where systems set to Catalan, Galician or
/// Basque read Spanish too.
Language choose_language(const std::vector<std::string>& preferred);

/// The texts of the client's page in one language. Plain text, not HTML.
struct PageTexts {
  /// The language's tag for the page's `lang` attribute.
  std::string_view tag;
  /// One sentence per kind of failure: the ERP cannot be reached, and why.
  std::string_view offline;
  std::string_view server_not_answering;
  std::string_view secure_connection_failed;
  /// Labels the address that was tried.
  std::string_view address;
  std::string_view try_again;
  /// Says that the client tries again by itself; "{seconds}" stands for the pause left.
  std::string_view retries_by_itself;

  std::string_view sentence(Unreachable why) const noexcept;
};

/// The texts of the client's page in `language`.
const PageTexts& page_texts(Language language) noexcept;

}  // namespace quorix::shell::offline
