#pragma once

#include <optional>

#include "shell/web_view_engine.hpp"

namespace quorix::shell {

/// The keys that may ask for a reload, as every engine names them alike. Letters are
/// one key whatever their case: with Shift or Caps Lock, R is still the R key. The keys
/// after `other` are those of printing and finding in the page (page_tool_keys.hpp);
/// Enter is either Enter key, the keypad's too.
enum class Key { f5, r, other, f3, f, p, enter, escape };

/// The modifiers held with a key.
struct KeyModifiers {
  bool control = false;
  bool shift = false;
  /// Alt, Super, Meta or any other: a combination with one of them belongs to the
  /// desktop or the page, never to a reload.
  bool other = false;
};

/// The reload that `key` with `modifiers` asks for, or nullopt when it asks for none:
/// F5 and Ctrl+R reload, and Shift+F5, Ctrl+F5, Ctrl+Shift+F5 and Ctrl+Shift+R reload
/// past the cache, as browsers and WebView2 do by default, so the client behaves alike
/// on every engine.
std::optional<Reload> reload_for_key(Key key, KeyModifiers modifiers) noexcept;

}  // namespace quorix::shell
