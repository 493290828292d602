#include "shell/page_zoom.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorix::shell {
namespace {

/// The zoom levels a browser steps through, as WebView2 does with these keys.
constexpr std::array kLevels{0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                             1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};
/// Two levels closer than this are the same level (a level read back from an engine
/// may have lost a little precision).
constexpr double kSameLevel = 1e-3;

bool zooms(Modifiers modifiers) { return modifiers.control && !modifiers.alt && !modifiers.super; }

}  // namespace

std::optional<ZoomStep> zoom_step_for_key(char32_t character, Modifiers modifiers) {
  if (!zooms(modifiers)) return std::nullopt;
  switch (character) {
    case U'+':
    case U'=':
      return ZoomStep::in;
    case U'-':
    case U'_':
      return ZoomStep::out;
    case U'0':
      // Shift with 0 types another character on most layouts; where it still types 0 it
      // is not the reset key.
      if (modifiers.shift) return std::nullopt;
      return ZoomStep::reset;
    default:
      return std::nullopt;
  }
}

double zoomed_level(double level, ZoomStep step) {
  switch (step) {
    case ZoomStep::reset:
      return 1.0;
    case ZoomStep::in:
      for (const double next : kLevels) {
        if (next > level + kSameLevel) return next;
      }
      return std::max(level, kLevels.back());
    case ZoomStep::out:
      for (auto next = kLevels.rbegin(); next != kLevels.rend(); ++next) {
        if (*next < level - kSameLevel) return *next;
      }
      return std::min(level, kLevels.front());
  }
  return level;
}

std::optional<ZoomStep> WheelZoom::scrolled(double delta, Modifiers modifiers) {
  if (!zooms(modifiers) || !std::isfinite(delta)) {
    m_pending = 0;
    return std::nullopt;
  }
  // A turn the other way starts afresh: what was left of the last one is not taken off it.
  if ((m_pending < 0 && delta > 0) || (m_pending > 0 && delta < 0)) m_pending = 0;
  m_pending += delta;
  if (std::abs(m_pending) < 1.0) return std::nullopt;
  const ZoomStep step = m_pending < 0 ? ZoomStep::in : ZoomStep::out;
  m_pending -= m_pending < 0 ? -1.0 : 1.0;
  return step;
}

}  // namespace quorix::shell
