/*
 * Holds the find bar's wording in Spanish and English and builds the match count line from it. The
 * count text goes through the same language lookup as the labels, so both come out in one
 * language.
 */
#include "shell/page_tool_texts.hpp"

#include <array>

namespace quorix::shell {
namespace {

constexpr std::string_view kCountPlaceholder = "{count}";

// An entry carries no language tag, so its position alone tells offline::in_language which
// language it is.
constexpr std::array kTexts{
    FindBarTexts{
        .entry = "Buscar en la página",
        .previous = "Coincidencia anterior",
        .next = "Coincidencia siguiente",
        .close = "Cerrar la búsqueda",
        .no_matches = "Sin coincidencias",
        .one_match = "1 coincidencia",
        .matches = "{count} coincidencias",
    },
    FindBarTexts{
        .entry = "Find in page",
        .previous = "Previous match",
        .next = "Next match",
        .close = "Close the find bar",
        .no_matches = "No matches",
        .one_match = "1 match",
        .matches = "{count} matches",
    },
};

}  // namespace

const FindBarTexts& find_bar_texts(offline::Language language) noexcept {
  return offline::in_language(kTexts, language);
}

std::string match_count_text(std::size_t count, offline::Language language) {
  const auto& texts = find_bar_texts(language);
  if (count == 0) return std::string(texts.no_matches);
  if (count == 1) return std::string(texts.one_match);
  std::string text(texts.matches);
  // Each `matches` text must contain the placeholder: without it find gives npos and replace
  // throws std::out_of_range. A count of 3 turns "{count} matches" into "3 matches".
  text.replace(text.find(kCountPlaceholder), kCountPlaceholder.size(), std::to_string(count));
  return text;
}

}  // namespace quorix::shell
