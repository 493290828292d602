#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "access/access_authority.hpp"
#include "base/expected.hpp"

namespace quorix::access {

/// The call of `command` by the web view `web_view` in the window `window` at `origin`,
/// checked against `authority`: the grant entries it carries on (possibly none, when no
/// grant is needed), or the refusal "Command <command> not allowed by ACL".
/// A grant is needed for every facility command except the channel-fetch command, and
/// for application commands from remote pages or when the authority says so. Any thread.
Expected<std::vector<GrantEntry>> check_call(const AccessAuthority& authority, std::string_view command,
                                             std::string_view window, std::string_view web_view,
                                             const CallOrigin& origin);

}  // namespace quorix::access
