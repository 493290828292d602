/*
 * Decides from a key and its modifiers alone whether to reload, and whether past the cache.
 */
#include "shell/reload_keys.hpp"

namespace quorix::shell {

std::optional<Reload> reload_for_key(Key key, KeyModifiers modifiers) noexcept {
  if (modifiers.other) return std::nullopt;
  switch (key) {
    case Key::f5:
      return modifiers.control || modifiers.shift ? Reload::past_cache : Reload::normal;
    case Key::r:
      if (!modifiers.control) return std::nullopt;
      // Control is already required for R, so Shift alone makes the difference.
      return modifiers.shift ? Reload::past_cache : Reload::normal;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace quorix::shell
