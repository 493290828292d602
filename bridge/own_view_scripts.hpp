#pragma once

#include <string>
#include <string_view>

namespace quorix::bridge {

/// For an engine that builds a page's pop-up from the configuration of the web view that
/// opened it, host scripts included (WebKitGTK): `script`, the host's scripts of one
/// document, made to run only when the host answers the document's check with a token,
/// which it does for the pages of the web view it made alone (shell/own_view.hpp). Any
/// thread.
std::string own_view_only_script(std::string_view script);

}  // namespace quorix::bridge
