#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "access/call_origin.hpp"
#include "access/grant_tables.hpp"
#include "access/regexp_matcher.hpp"
#include "base/expected.hpp"

namespace quorix::access {

class UrlPattern;

/// The run-time owner of the grant tables. Built once with the application context,
/// moved into the host and kept until exit; the tables never change. One lock guards
/// every lookup. Remote contexts' URL patterns are compiled when it is built, never per
/// call. Any thread.
class AccessAuthority {
 public:
  /// Compiles every remote context of `tables`. Fails with a description when a URL
  /// pattern does not compile, or would not match in linear time: then a check could
  /// hold the UI thread for long, or give up early on long URLs. The tables are compiled
  /// into the program, so such a pattern is a fault of the build, found at start-up.
  static Expected<std::unique_ptr<AccessAuthority>> build(GrantTables tables);
  ~AccessAuthority();
  AccessAuthority(const AccessAuthority&) = delete;
  AccessAuthority& operator=(const AccessAuthority&) = delete;

  /// The grant entries of `command` that admit the web view `web_view` in the window
  /// `window` at `origin`, copied in table order; nullopt when the command is refused
  /// (a matching deny entry, no allow entry for the key, or no allow entry selected).
  /// A remote URL that a pattern could not decide within its work limit counts as a
  /// match for deny entries and as none for allow entries.
  std::optional<std::vector<GrantEntry>> resolve_access(std::string_view command, std::string_view window,
                                                        std::string_view web_view, const CallOrigin& origin) const;

  /// Whether application commands need a grant even from local pages.
  bool application_commands_need_grant() const noexcept { return m_tables.application_commands_need_grant; }

  const GrantTables& tables() const noexcept { return m_tables; }

 private:
  explicit AccessAuthority(GrantTables tables);
  regexp::Verdict context_verdict(const GrantEntry& entry, const CallOrigin& origin) const;

  GrantTables m_tables;
  /// Compiled remote-context patterns by their constructor strings.
  std::map<std::string, std::unique_ptr<UrlPattern>, std::less<>> m_patterns;
  mutable std::mutex m_mutex;
};

}  // namespace quorix::access
