#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "shell/offline/navigation_error.hpp"
#include "shell/offline/texts.hpp"

namespace quorix::shell::offline {

/// What the client's page says.
struct PageContent {
  Language language = Language::spanish;
  Unreachable why = Unreachable::server_not_answering;
  /// The address that could not be reached, which "Try again" goes back to.
  std::string_view address;
  /// The pause before the client tries again by itself.
  std::chrono::seconds retry_in{0};
};

/// The client's own page for a front end that cannot be reached: the Quorix name and
/// icon, why the ERP cannot be reached, the address tried, a "Try again" button and the
/// seconds left before the client tries by itself. Self-contained (styles, icon and script
/// inline, system fonts only), so it shows with no network at all; it fits any window
/// from 900 x 600 logical pixels down to a phone's width.
///
/// The page needs nothing of the host to try again: its button is a link to the address,
/// and its script answers the button, F5 and Ctrl+R alike by reloading the page when it
/// already stands at that address (as an engine's substitute page does, so a "#/route"
/// part is loaded again rather than scrolled to) or by going there otherwise (as a page
/// loaded from a string does). It makes no bridge call.
std::string offline_page_html(const PageContent& content);

}  // namespace quorix::shell::offline
