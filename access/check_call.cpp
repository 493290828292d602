/*
 * Turns the authority's lookup into the final answer for a call. When no entries are found, the
 * kind of command and its origin decide between a refusal and an empty list.
 */
#include "access/check_call.hpp"

#include "access/command_key.hpp"
#include "access/page_library_names.hpp"

namespace quorix::access {
namespace {

/// "Command <command> not allowed by ACL", made in one allocation: refused calls can
/// come in floods.
std::string refusal(std::string_view command) {
  constexpr std::string_view kBefore = "Command ";
  constexpr std::string_view kAfter = " not allowed by ACL";
  std::string text;
  text.reserve(kBefore.size() + command.size() + kAfter.size());
  return text.append(kBefore).append(command).append(kAfter);
}

}  // namespace

Expected<std::vector<GrantEntry>> check_call(const AccessAuthority& authority, std::string_view command,
                                             std::string_view window, std::string_view web_view,
                                             const CallOrigin& origin) {
  auto grants = authority.resolve_access(command, window, web_view, origin);
  const auto key = classify_command(command);
  // The channel-fetch command begins with the facility prefix, so without the first test it would
  // need a grant.
  const bool grant_needed = command != names::kChannelFetchCommand &&
                            (key.is_facility || !origin.is_local() || authority.application_commands_need_grant());
  // Entries found are handed over even when no grant was needed, so a local application command
  // can carry them too.
  if (grants) return *std::move(grants);
  if (grant_needed) return fail(refusal(command));
  return std::vector<GrantEntry>{};
}

}  // namespace quorix::access
