/*
 * Decides which grant entries a page call may carry. Building walks both command tables and
 * compiles each distinct remote URL pattern once, so that lookups afterwards only read the tables
 * and the pattern map. A lookup consults the deny table first, then gathers the allow entries
 * whose origin and labels fit. Both steps ask the same context check, which answers with three
 * values, and each step treats the undecided one in its own way.
 */
#include "access/access_authority.hpp"

#include <algorithm>

#include "access/label_pattern.hpp"
#include "access/url_pattern.hpp"

namespace quorix::access {
namespace {

bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return label_matches(pattern, label); });
}

template <class Visit>
void for_each_entry(const GrantTables& tables, Visit&& visit) {
  for (const auto* table : {&tables.allowed_commands, &tables.denied_commands}) {
    for (const auto& [command, entries] : *table) {
      for (const auto& entry : entries) visit(entry);
    }
  }
}

}  // namespace

Expected<std::unique_ptr<AccessAuthority>> AccessAuthority::build(GrantTables tables) {
  std::unique_ptr<AccessAuthority> authority(new AccessAuthority(std::move(tables)));
  std::string failure;
  // The walk cannot be stopped from inside the visitor, so once a failure is recorded the
  // remaining visits do nothing and the first bad pattern is the one reported. Entries with equal
  // pattern strings share one compiled pattern.
  for_each_entry(authority->m_tables, [&](const GrantEntry& entry) {
    const auto* remote = std::get_if<RemoteContext>(&entry.context);
    if (!remote || !failure.empty() || authority->m_patterns.contains(remote->url_pattern)) return;
    auto compiled = UrlPattern::create(remote->url_pattern);
    if (!compiled) {
      failure = "invalid URL pattern \"" + remote->url_pattern + "\" in a grant: " + compiled.error();
      return;
    }
    if (!compiled->is_linear()) {
      failure = "URL pattern \"" + remote->url_pattern +
                "\" in a grant needs a backtracking matcher (a backreference, lookaround, word boundary or a "
                "repetition too large to unroll); grants take only patterns that match in linear time";
      return;
    }
    authority->m_patterns.emplace(remote->url_pattern, std::make_unique<UrlPattern>(std::move(compiled).value()));
  });
  if (!failure.empty()) return fail(failure);
  return authority;
}

AccessAuthority::AccessAuthority(GrantTables tables) : m_tables(std::move(tables)) {}

AccessAuthority::~AccessAuthority() = default;

std::optional<std::vector<GrantEntry>> AccessAuthority::resolve_access(std::string_view command,
                                                                       std::string_view window,
                                                                       std::string_view web_view,
                                                                       const CallOrigin& origin) const {
  std::lock_guard lock(m_mutex);
  if (const auto denied = m_tables.denied_commands.find(command); denied != m_tables.denied_commands.end()) {
    // Deny entries refuse by context alone; their label patterns play no part. A context
    // whose pattern could not decide refuses too: a deny must not lapse on long URLs.
    for (const auto& entry : denied->second) {
      if (context_verdict(entry, origin) != regexp::Verdict::no_match) return std::nullopt;
    }
  }
  const auto allowed = m_tables.allowed_commands.find(command);
  if (allowed == m_tables.allowed_commands.end()) return std::nullopt;
  std::vector<GrantEntry> selected;
  for (const auto& entry : allowed->second) {
    // One matching label list is enough. An entry with windows {"main"} and no web views admits
    // whatever web view sits in "main", while an entry with both lists empty is not selected,
    // since an empty list matches nothing.
    if (context_verdict(entry, origin) == regexp::Verdict::match &&
        (any_label_matches(entry.web_views, web_view) || any_label_matches(entry.windows, window))) {
      selected.push_back(entry);
    }
  }
  // A returned list therefore holds at least one entry, and callers can read nullopt as the only
  // form of refusal.
  if (selected.empty()) return std::nullopt;
  return selected;
}

regexp::Verdict AccessAuthority::context_verdict(const GrantEntry& entry, const CallOrigin& origin) const {
  const auto* remote = std::get_if<RemoteContext>(&entry.context);
  // The kinds must agree before a pattern is consulted: a local entry does not cover a remote
  // page, nor the reverse. This also ensures that remote_url is set when it is dereferenced below.
  const bool same_kind = remote ? !origin.is_local() : origin.is_local();
  if (!same_kind) return regexp::Verdict::no_match;
  if (!remote) return regexp::Verdict::match;
  // The lookup result is used without a test for end(), which relies on build() having compiled
  // the patterns of both tables. A table added to the checks must be added to for_each_entry too.
  return m_patterns.find(remote->url_pattern)->second->decide(*origin.remote_url);
}

}  // namespace quorix::access
