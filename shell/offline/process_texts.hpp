#pragma once

#include <string_view>

#include "shell/offline/language.hpp"

namespace quorix::shell::offline {

/// What the client says when the engine's process that shows the page fails, in the
/// language of its unreachable-front-end page. Plain text, not HTML.
struct ProcessTexts {
  /// The sentence of the client's page after the process ended.
  std::string_view page_stopped;
  /// The question asked while the page does not answer, and its two answers.
  std::string_view not_answering;
  std::string_view wait;
  std::string_view reload;
};

/// The texts in `language`.
const ProcessTexts& process_texts(Language language) noexcept;

}  // namespace quorix::shell::offline
