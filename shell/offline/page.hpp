#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "shell/offline/navigation_error.hpp"
#include "shell/offline/texts.hpp"

namespace quorix::shell::offline {

/// The largest page the client hands an engine, in bytes of UTF-8. WebView2 refuses a
/// page from a string of more than 2 MiB; half that keeps the page within the limit
/// whether the runtime counts the text in UTF-8 or in UTF-16, and every engine gets the
/// same page.
inline constexpr std::size_t kMaxPageBytes = 1024 * 1024;

/// Whether the page's button links to the whole address.
enum class AddressLink {
  /// The button goes to the whole address, when the page stays within kMaxPageBytes.
  whole,
  /// The page holds only the address as shown: the smallest page, for an engine that
  /// refused the larger one.
  none,
};

/// What the client's page says.
struct PageContent {
  Language language = Language::spanish;
  Unreachable why = Unreachable::server_not_answering;
  /// The address that could not be reached, which "Try again" goes back to.
  std::string_view address;
  /// The pause before the client tries again by itself.
  std::chrono::seconds retry_in{0};
  AddressLink link = AddressLink::whole;
  /// Said in place of the sentence for `why` when not empty: the page also stands in
  /// for a page whose engine process ended.
  std::string_view sentence;
};

/// The client's own page for a front end that cannot be reached: the Quorix name and
/// icon, why the ERP cannot be reached, the address tried, a "Try again" button and the
/// seconds left before the client tries by itself. The address is shown as
/// `shown_address` cuts it; the page has at most kMaxPageBytes bytes. Self-contained (styles, icon and script
/// inline, system fonts only), so it shows with no network at all; it fits any window
/// from 900 x 600 logical pixels down to a phone's width.
///
/// The page needs nothing of the host to try again: its button is a link to the address,
/// and its script answers the button, F5 and Ctrl+R alike by reloading the page when it
/// already stands at that address (as an engine's substitute page does, so a "#/route"
/// part is loaded again rather than scrolled to) or by going there otherwise (as a page
/// loaded from a string does). It makes no bridge call. Without a link to the whole
/// address (`AddressLink::none`, or an address too long for the page) it reloads the
/// page where it stands at the failed address; a page from a string, which stands at
/// about:blank, then leaves the attempts to the host and shows no button.
std::string offline_page_html(const PageContent& content);

}  // namespace quorix::shell::offline
