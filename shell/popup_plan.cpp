/*
 * Decides whether a page's new window opens, and with which settings, geometry and title.
 * plan_popup checks the count and the address before it copies the opener's settings.
 * popup_geometry and popup_title depend only on their arguments.
 */
#include "shell/popup_plan.hpp"

#include <algorithm>
#include <array>

#include "base/url.hpp"

namespace quorix::shell {
namespace {

constexpr std::string_view kBlank = "about:blank";
constexpr std::array<std::string_view, 3> kPopupSchemes{"http", "https", "blob"};
constexpr std::string_view kBlanks = " \t\n\r\f\v";

bool may_open_at(std::string_view url) {
  if (url.empty()) return true;
  const auto parsed = url::Url::parse(url);
  if (!parsed) return false;
  // The about scheme is not in kPopupSchemes, so this whole-address match admits about:blank while
  // other about: addresses are refused.
  if (parsed->href() == kBlank) return true;
  return std::find(kPopupSchemes.begin(), kPopupSchemes.end(), parsed->scheme()) != kPopupSchemes.end();
}

int side(std::optional<int> requested, int fallback) noexcept {
  // A width of 50 becomes 100 and 9000 becomes 8192; only an absent one takes the fallback.
  return requested ? std::clamp(*requested, kSmallestPopup, kLargestPopup) : fallback;
}

std::string_view trimmed(std::string_view text) noexcept {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // A non-blank exists here, so the second search succeeds: for " Hi " it gives 2, and 2 - 1 + 1
  // keeps two characters.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<PopupPlan> plan_popup(std::string_view url, std::size_t popups_open, const WebViewSettings& opener) {
  // The count leaves out the new window: with 19 open a twentieth may open, with 20 none does.
  if (popups_open >= kMostPopupsOpen || !may_open_at(url)) return std::nullopt;
  PopupPlan plan{.url = url.empty() ? std::string(kBlank) : std::string(url), .settings = opener};
  plan.settings.zoom_keys_enabled = true;
  plan.settings.host_takes_file_drops = true;
  plan.settings.background_color.reset();
  return plan;
}

PopupGeometry popup_geometry(const RequestedGeometry& requested) noexcept {
  PopupGeometry geometry{.width = side(requested.width, kDefaultPopupWidth),
                         .height = side(requested.height, kDefaultPopupHeight)};
  if (requested.x && requested.y) {
    geometry.x = requested.x;
    geometry.y = requested.y;
  }
  return geometry;
}

std::string popup_title(std::string_view page_title, std::string_view url) {
  const auto title = trimmed(page_title);
  if (!title.empty()) return std::string(title);
  return url.empty() ? std::string(kBlank) : std::string(url);
}

}  // namespace quorix::shell
