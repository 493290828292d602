#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.hpp"
#include "shell/permissions/answers.hpp"

namespace quorix::shell::permissions {

/// The answers the user gave the sites of one web view, read at start from its answers
/// file (answers_file.hpp) and written there again after each new answer. UI thread only.
class PermissionStore {
 public:
  /// Starts with the answers kept in `file`; with none, answers live in memory only and
  /// are gone when the store goes.
  explicit PermissionStore(std::optional<std::filesystem::path> file);

  /// The answer remembered for `permission` at `origin` (a serialized origin), if any.
  std::optional<Decision> remembered(std::string_view origin, Permission permission) const;

  /// Remembers `decision` for `permission` at `origin` and writes the file anew. Fails
  /// when the file cannot be written; the answer is still remembered until the store goes.
  Expected<void> remember(std::string_view origin, Permission permission, Decision decision);

  /// The origins given `decision` for `permission`, in sorted order.
  std::vector<std::string> origins(Permission permission, Decision decision) const;

 private:
  std::optional<std::filesystem::path> m_file;
  Answers m_answers;
};

}  // namespace quorix::shell::permissions
