/*
 * Maps key presses to page tools and to find bar actions by two independent rules; nullopt means
 * that the key is not a shortcut here.
 */
#include "shell/page_tool_keys.hpp"

namespace quorix::shell {

std::optional<PageToolKey> page_tool_for_key(Key key, KeyModifiers modifiers) noexcept {
  if (modifiers.other) return std::nullopt;
  switch (key) {
    case Key::p:
      if (modifiers.control && !modifiers.shift) return PageToolKey::print;
      return std::nullopt;
    case Key::f:
      if (modifiers.control && !modifiers.shift) return PageToolKey::find;
      return std::nullopt;
    case Key::f3:
      // Shift only reverses the direction of F3, while Control rules it out.
      if (modifiers.control) return std::nullopt;
      return modifiers.shift ? PageToolKey::find_previous : PageToolKey::find_next;
    default:
      return std::nullopt;
  }
}

std::optional<FindBarKey> find_bar_action_for_key(Key key, KeyModifiers modifiers) noexcept {
  // Control is refused for every key here, so Ctrl+F gives no find bar action although it is a
  // page tool.
  if (modifiers.other || modifiers.control) return std::nullopt;
  switch (key) {
    case Key::enter:
    case Key::f3:
      return modifiers.shift ? FindBarKey::previous : FindBarKey::next;
    case Key::escape:
      return modifiers.shift ? std::nullopt : std::optional(FindBarKey::close);
    default:
      return std::nullopt;
  }
}

}  // namespace quorix::shell
