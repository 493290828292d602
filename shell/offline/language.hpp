#pragma once

#include <array>
#include <cstddef>

namespace quorix::shell::offline {

/// The languages the client's own pages and dialogs are written in.
enum class Language { spanish, english };
inline constexpr std::size_t kLanguageCount = static_cast<std::size_t>(Language::english) + 1;

/// The row for `language` of a table of texts written once per language, in the order of
/// `Language`. A table that lacks a language does not compile.
template <typename Texts, std::size_t Rows>
constexpr const Texts& in_language(const std::array<Texts, Rows>& table, Language language) noexcept {
  static_assert(Rows == kLanguageCount, "a table of texts has one row per language");
  return table[static_cast<std::size_t>(language)];
}

}  // namespace quorix::shell::offline
