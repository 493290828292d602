#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/offline/language.hpp"

namespace quorix::shell {

/// The texts of the client's find bar in one language, chosen as the client's page for
/// an unreachable front end chooses its own (offline::choose_language). Plain text.
struct FindBarTexts {
  /// Names the bar's text entry, shown in it while it is empty.
  std::string_view entry;
  /// The tooltips of the bar's buttons.
  std::string_view previous;
  std::string_view next;
  std::string_view close;
  /// The match count: none, one, and more, where "{count}" stands for the number.
  std::string_view no_matches;
  std::string_view one_match;
  std::string_view matches;
};

/// The find bar's texts in `language`. Any thread.
const FindBarTexts& find_bar_texts(offline::Language language) noexcept;

/// What the find bar says of `count` matches in `language` ("3 matches"). Any thread.
std::string match_count_text(std::size_t count, offline::Language language);

}  // namespace quorix::shell
