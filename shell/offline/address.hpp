#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/url.hpp"

namespace quorix::shell::offline {

/// `url` without its user name and password. A failed address is shown on the client's
/// page and tried again from there; credentials written into it must neither be shown
/// to whoever looks at the screen nor sent again by an attempt the user did not make.
std::string without_userinfo(const url::Url& url);

/// Whether `a` and `b` have the same scheme, host and port: the client recovers only the
/// front end's own pages.
bool same_origin(const url::Url& a, const url::Url& b);

/// The longest part of an address that the client's page shows, in bytes.
inline constexpr std::size_t kShownAddressBytes = 300;

/// `address` as the client's page shows it: whole when it has at most
/// kShownAddressBytes bytes, else its start, ended on a whole UTF-8 character, and "…".
/// A longer address would only push the page's button out of the window.
std::string shown_address(std::string_view address);

}  // namespace quorix::shell::offline
