/*
 * Decides site requests from stored answers and queues the rest for the user, one prompt at a
 * time. A request is either replied to at once or waits in arrival order; answering the front one
 * stores the decision, settles any waiting request it now decides, and shows the next prompt
 * before replies run.
 */
#include "shell/permissions/permission_prompts.hpp"

#include <utility>
#include <vector>

#include "base/diagnostic_log.hpp"

namespace quorix::shell::permissions {

PermissionPrompts::PermissionPrompts(PermissionStore& store, const PermissionTexts& texts, PromptView& view)
    : m_store(store), m_texts(texts), m_view(view) {}

void PermissionPrompts::request(std::string_view document_url, Ask ask, Reply reply) {
  const auto origin = site_origin(document_url);
  if (!origin) return reply(Decision::deny);
  if (const auto decision = decided(*origin, ask)) return reply(*decision);
  m_waiting.push_back({*origin, ask, std::move(reply)});
  // With a prompt already up, the new ask just waits; answered() gets to it later.
  if (!m_shown) show_first();
}

void PermissionPrompts::answered(std::optional<Decision> decision) {
  if (!m_shown || m_waiting.empty()) return;
  m_shown = false;
  std::vector<std::pair<Reply, Decision>> replies;
  auto first = std::move(m_waiting.front());
  m_waiting.pop_front();
  // Must come before the loop below, which reads the store to find waiting asks this answer
  // settles. A closed prompt stores nothing, so a repeated ask from the same site stays queued and
  // gets its own prompt.
  if (decision) remember(first.origin, first.ask, *decision);
  replies.emplace_back(std::move(first.reply), decision.value_or(Decision::deny));
  // The same site may have asked again while the dialog was up: one answer serves them all.
  std::deque<Waiting> still_waiting;
  for (auto& waiting : m_waiting) {
    if (const auto known = decided(waiting.origin, waiting.ask)) {
      replies.emplace_back(std::move(waiting.reply), *known);
    } else {
      still_waiting.push_back(std::move(waiting));
    }
  }
  m_waiting = std::move(still_waiting);
  // Showing the next prompt first sets m_shown again, so an ask made from inside a reply queues
  // behind it instead of opening a second dialog.
  if (!m_waiting.empty()) show_first();
  // Last: a reply goes into the engine, which may ask again from inside it.
  for (auto& [reply, given] : replies) reply(given);
}

std::optional<Decision> PermissionPrompts::remembered(std::string_view document_url, Permission permission) const {
  const auto origin = site_origin(document_url);
  if (!origin) return Decision::deny;
  return m_store.remembered(*origin, permission);
}

bool PermissionPrompts::devices_named(std::string_view document_url) const {
  // An unanswered permission gives nullopt, which does not equal allow, so it counts as no.
  return remembered(document_url, Permission::camera) == Decision::allow ||
         remembered(document_url, Permission::microphone) == Decision::allow;
}

// One denial outweighs everything else. For camera and microphone together, allowed plus denied
// gives deny, while allowed plus unanswered gives nullopt, so the user is asked about both.
std::optional<Decision> PermissionPrompts::decided(std::string_view origin, Ask ask) const {
  bool all_allowed = true;
  for (const auto permission : permissions_of(ask)) {
    const auto decision = m_store.remembered(origin, permission);
    if (decision == Decision::deny) return Decision::deny;
    all_allowed = all_allowed && decision == Decision::allow;
  }
  return all_allowed ? std::optional(Decision::allow) : std::nullopt;
}

// Stores the decision under each permission of the ask, replacing earlier answers: denying both
// devices also denies a camera allowed before.
void PermissionPrompts::remember(std::string_view origin, Ask ask, Decision decision) {
  for (const auto permission : permissions_of(ask)) {
    // A failed write is logged and the loop goes on, so the remaining permissions are still
    // stored.
    if (const auto written = m_store.remember(origin, permission, decision); !written) {
      diagnostic_log().write_line("a permission answer is kept for this run only: " + written.error());
    }
  }
}

// Needs a non-empty queue. The ask stays at the front until answered() removes it.
void PermissionPrompts::show_first() {
  const auto& first = m_waiting.front();
  m_shown = true;
  m_view.show_prompt({.title = std::string(m_texts.title),
                      .question = m_texts.question(first.origin, first.ask),
                      .note = std::string(m_texts.remembered),
                      .allow = std::string(m_texts.allow),
                      .deny = std::string(m_texts.deny)});
}

}  // namespace quorix::shell::permissions
