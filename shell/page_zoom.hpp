#pragma once

#include <optional>

namespace quorix::shell {

/// One step of the page's zoom, asked for by a key or the wheel.
enum class ZoomStep { in, out, reset };

/// The modifier keys held with a key or a wheel turn.
struct Modifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  /// The Super ("Windows") or Meta key.
  bool super = false;
};

/// The zoom step that a key asks for when the web view's zoom keys are on, as in a
/// browser: Ctrl with "+" or "=" zooms in, with "-" or "_" out, with "0" back to 100 %.
/// `character` is what the key types (a keypad's plus and minus included); Shift may be
/// held, since "+" and "_" need it on many layouts; with Alt or Super held the key is
/// another shortcut. Any thread.
std::optional<ZoomStep> zoom_step_for_key(char32_t character, Modifiers modifiers);

/// The zoom level one step from `level` (1.0 is 100 %): the next of the browser's levels
/// from 25 % to 500 % above or below it, or 1.0 for `reset`; at either end it stays. A
/// level between two of them, set some other way, goes to the nearer of the two that lies
/// in the step's direction. Any thread.
double zoomed_level(double level, ZoomStep step);

/// Turns Ctrl with the wheel into zoom steps. A mouse wheel's notch is one step; a
/// touchpad's smooth scrolling reports fractions of a notch, which add up to a step, so
/// a slow swipe zooms as far as a notch does. One per web view, UI thread only.
class WheelZoom {
 public:
  /// The step for a vertical scroll of `delta` notches (negative: away from the user),
  /// with `modifiers` held; nullopt while the fractions have not made a notch yet, or
  /// when the scroll is not one that zooms (it scrolls the page instead).
  std::optional<ZoomStep> scrolled(double delta, Modifiers modifiers);

 private:
  /// The notches scrolled and not turned into a step yet, with their sign.
  double m_pending = 0;
};

}  // namespace quorix::shell
