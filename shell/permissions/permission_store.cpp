/*
 * Serves permission answers from memory: the constructor fills m_answers, lookups read only that
 * map, and remember updates it before handing all of it to write_answers.
 */
#include "shell/permissions/permission_store.hpp"

#include <utility>

#include "shell/permissions/answers_file.hpp"

namespace quorix::shell::permissions {

// m_answers is initialised from m_file because the parameter has been moved from by then, so
// m_file must stay declared first.
PermissionStore::PermissionStore(std::optional<std::filesystem::path> file)
    : m_file(std::move(file)), m_answers(m_file ? read_answers(*m_file) : Answers{}) {}

std::optional<Decision> PermissionStore::remembered(std::string_view origin, Permission permission) const {
  const auto site = m_answers.find(origin);
  if (site == m_answers.end()) return std::nullopt;
  const auto found = site->second.find(permission);
  if (found == site->second.end()) return std::nullopt;
  return found->second;
}

Expected<void> PermissionStore::remember(std::string_view origin, Permission permission, Decision decision) {
  auto site = m_answers.find(origin);
  if (site == m_answers.end()) site = m_answers.emplace(std::string(origin), std::map<Permission, Decision>{}).first;
  site->second[permission] = decision;
  if (!m_file) return {};
  // The map is already changed here, so an answer whose write fails is passed along again with the
  // next one.
  return write_answers(*m_file, m_answers);
}

std::vector<std::string> PermissionStore::origins(Permission permission, Decision decision) const {
  std::vector<std::string> found;
  for (const auto& [origin, decisions] : m_answers) {
    const auto answer = decisions.find(permission);
    if (answer != decisions.end() && answer->second == decision) found.push_back(origin);
  }
  return found;
}

}  // namespace quorix::shell::permissions
