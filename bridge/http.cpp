#include "bridge/http.hpp"

#include <algorithm>

namespace quorix::bridge {
namespace {

char ascii_lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool header_name_equals(std::string_view a, std::string_view b) noexcept {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::optional<std::string_view> HeaderMap::find(std::string_view name) const noexcept {
  for (const auto& [field, value] : m_entries) {
    if (header_name_equals(field, name)) return std::string_view(value);
  }
  return std::nullopt;
}

void HeaderMap::set(std::string name, std::string value) {
  std::erase_if(m_entries, [&](const Entry& entry) { return header_name_equals(entry.first, name); });
  m_entries.emplace_back(std::move(name), std::move(value));
}

void HeaderMap::append(std::string name, std::string value) {
  m_entries.emplace_back(std::move(name), std::move(value));
}

}  // namespace quorix::bridge
