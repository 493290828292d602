#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/permissions/permission.hpp"

namespace quorix::shell::permissions {

/// The user's answer to a site's ask.
enum class Decision { allow, deny };

/// The remembered answers: for each site's serialized origin ("https://erp.example:8443"),
/// the decision on each permission it was answered for.
using Answers = std::map<std::string, std::map<Permission, Decision>, std::less<>>;

/// The origin a site at `url` is asked and answered for: the serialized origin of an
/// http or https URL ("https://erp.example:8443"); nullopt for any other URL (an opaque
/// origin, the client's own protocols), whose requests are denied without asking.
std::optional<std::string> site_origin(std::string_view url);

/// The answers written in `text`, the JSON form `serialize_answers` gives:
///   {"https://erp.example": {"notifications": "allow", "camera": "deny"}}
/// Text that is not such an object gives no answers at all; inside one, an entry whose
/// key is not a serialized http or https origin, a permission name that is unknown, or a
/// value other than "allow" or "deny" is left out, the rest kept. Never throws on any input.
Answers parse_answers(std::string_view text) noexcept;

/// `answers` as JSON text for `parse_answers`, one origin per line.
std::string serialize_answers(const Answers& answers);

}  // namespace quorix::shell::permissions
