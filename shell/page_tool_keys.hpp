#pragma once

#include <optional>

#include "shell/reload_keys.hpp"

namespace quorix::shell {

/// Which way through the matches of the find bar's text.
enum class FindStep { next, previous };

/// What a key the page left unhandled asks of the client's own page tools.
enum class PageToolKey {
  /// Print the page with the engine's print dialog.
  print,
  /// Open the find bar, or give it the keyboard when it is open.
  find,
  find_next,
  find_previous,
};

/// The page tool that `key` with `modifiers` asks for, or nullopt: Ctrl+P prints, Ctrl+F
/// finds, F3 goes to the next match and Shift+F3 to the previous one, as WebView2 does
/// by default, so the client behaves alike on every engine. Any thread.
std::optional<PageToolKey> page_tool_for_key(Key key, KeyModifiers modifiers) noexcept;

/// What a key typed into the find bar's text asks for.
enum class FindBarKey { next, previous, close };

/// The find bar's action for `key` with `modifiers`, or nullopt for a key that edits the
/// text: Enter and F3 go to the next match, with Shift to the previous one, and Escape
/// closes the bar. Any thread.
std::optional<FindBarKey> find_bar_action_for_key(Key key, KeyModifiers modifiers) noexcept;

}  // namespace quorix::shell
