#include "shell/permissions/answers.hpp"

#include <nlohmann/json.hpp>

#include "bridge/asset_protocol.hpp"
#include "base/url.hpp"

namespace quorix::shell::permissions {
namespace {

constexpr std::string_view kAllow = "allow";
constexpr std::string_view kDeny = "deny";

/// Whether `key` is an origin a site can be answered for, written as the client writes
/// it: a key edited into another form would never be looked up.
bool is_site_origin(const std::string& key) { return site_origin(key) == key; }

std::map<Permission, Decision> decisions_in(const nlohmann::json& entry) {
  std::map<Permission, Decision> decisions;
  if (!entry.is_object()) return decisions;
  for (const auto& [name, value] : entry.items()) {
    const auto permission = permission_named(name);
    if (!permission || !value.is_string()) continue;
    const auto& decision = value.get_ref<const std::string&>();
    if (decision == kAllow) {
      decisions[*permission] = Decision::allow;
    } else if (decision == kDeny) {
      decisions[*permission] = Decision::deny;
    }
  }
  return decisions;
}

}  // namespace

std::optional<std::string> site_origin(std::string_view url) {
  const auto parsed = url::Url::parse(url);
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return std::nullopt;
  return bridge::serialized_origin(*parsed);
}

Answers parse_answers(std::string_view text) noexcept {
  try {
    const auto document = nlohmann::json::parse(text, nullptr, false);
    Answers answers;
    if (!document.is_object()) return answers;
    for (const auto& [origin, entry] : document.items()) {
      if (!is_site_origin(origin)) continue;
      auto decisions = decisions_in(entry);
      if (!decisions.empty()) answers.emplace(origin, std::move(decisions));
    }
    return answers;
  } catch (...) {
    // Out of memory on a huge file, say: no answers rather than a crash.
    return {};
  }
}

std::string serialize_answers(const Answers& answers) {
  std::string text = "{";
  const char* separator = "\n";
  for (const auto& [origin, decisions] : answers) {
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [permission, decision] : decisions) {
      entry[std::string(name_of(permission))] = decision == Decision::allow ? kAllow : kDeny;
    }
    text += separator;
    text += nlohmann::json(origin).dump() + ": " + entry.dump();
    separator = ",\n";
  }
  text += "\n}\n";
  return text;
}

}  // namespace quorix::shell::permissions
