#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/web_view_settings.hpp"

namespace quorix::shell {

/// The most pop-up windows that one main window keeps open at once: a page that opens
/// windows in a loop gets this many and no more, rather than the process's memory.
inline constexpr std::size_t kMostPopupsOpen = 20;

/// How a page's request for a new window is met: a secondary window at `url` whose web
/// view is made with `settings`.
struct PopupPlan {
  std::string url;
  WebViewSettings settings;

  friend bool operator==(const PopupPlan&, const PopupPlan&) = default;
};

/// The pop-up that a page's request for a new window at `url` opens, or nullopt when it
/// opens none, with `popups_open` pop-ups of the same main window open already. A pop-up
/// opens at an http or https address, at a blob: address (a page's own export), and at
/// about:blank (also the address of a window opened with none, which its opener then
/// writes into); never at a file, at a data: address (as WebView2 refuses them too), at
/// one of the client's own protocols, or at an address that does not parse. Its web view
/// keeps the opener's scripts, developer tools, user agent, private browsing and proxy (one
/// session for both, so a sign-in pop-up works), and is otherwise an ordinary browser
/// window, as WebView2's own pop-up is: zoom keys on, no background colour of the
/// client's, and file drops the host's as in every window of the client. Any thread.
std::optional<PopupPlan> plan_popup(std::string_view url, std::size_t popups_open, const WebViewSettings& opener);

/// The window geometry a page asked for with `window.open`'s features, in logical
/// pixels; each is absent when the page did not give it.
struct RequestedGeometry {
  std::optional<int> x;
  std::optional<int> y;
  std::optional<int> width;
  std::optional<int> height;
};

/// The geometry a pop-up window opens with: a position only when the page gave both
/// coordinates (otherwise the desktop places it), its size as asked within
/// `kSmallestPopup` to `kLargestPopup` on each side, and `kDefaultPopup` on a side the
/// page left out.
struct PopupGeometry {
  std::optional<int> x;
  std::optional<int> y;
  int width = 0;
  int height = 0;

  friend bool operator==(const PopupGeometry&, const PopupGeometry&) = default;
};

inline constexpr int kSmallestPopup = 100;
inline constexpr int kLargestPopup = 8192;
inline constexpr int kDefaultPopupWidth = 1024;
inline constexpr int kDefaultPopupHeight = 768;

/// The geometry for what the page `requested`. Any thread.
PopupGeometry popup_geometry(const RequestedGeometry& requested) noexcept;

/// A pop-up window's title: the page's title without the blanks around it, or, while it
/// has none, the page's address, as a browser window shows. Any thread.
std::string popup_title(std::string_view page_title, std::string_view url);

}  // namespace quorix::shell
