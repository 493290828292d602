#include "shell/downloads/file_name.hpp"

#include "base/utf8.hpp"

namespace quorix::shell::downloads {
namespace {

constexpr std::string_view kFallbackName = "download";
/// An extension longer than this is part of the name when the name is cut short.
constexpr std::size_t kMaxKeptExtensionBytes = 16;

/// Characters a name must not hold: folder separators, controls (C0, DEL, C1), and the
/// ones that turn text around, with which "informe\u202Efdp.exe" would read "informeexe.pdf".
bool is_refused(char32_t c) noexcept {
  return c == U'/' || c == U'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == utf8::kReplacement;
}

/// What a name must not start or end with: a leading dot hides the file, and a trailing
/// dot or space is lost on other systems' file systems when the file is copied there.
constexpr std::u32string_view kTrimmed = U". \u00A0";

bool is_trimmed(char32_t c) noexcept { return kTrimmed.find(c) != std::u32string_view::npos; }

/// Where the extension starts ("." included), or the end when there is none.
std::size_t extension_start(std::u32string_view name) noexcept {
  const auto dot = name.rfind(U'.');
  return dot == std::u32string_view::npos || dot == 0 ? name.size() : dot;
}

std::size_t encoded_size(std::u32string_view code_points) { return utf8::encode(code_points).size(); }

/// `name` cut to `kMaxFileNameBytes` on a character boundary, its extension kept when short.
std::u32string shortened(std::u32string name) {
  if (encoded_size(name) <= kMaxFileNameBytes) return name;
  auto extension = name.substr(extension_start(name));
  if (encoded_size(extension) > kMaxKeptExtensionBytes) extension.clear();
  auto stem = name.substr(0, name.size() - extension.size());
  while (!stem.empty() && encoded_size(stem) + encoded_size(extension) > kMaxFileNameBytes) stem.pop_back();
  // The cut may leave a dot or space at the end of the stem, which names must not end with.
  while (!stem.empty() && is_trimmed(stem.back())) stem.pop_back();
  return stem + extension;
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  std::u32string name = utf8::decode(suggested);
  for (auto& c : name) {
    if (is_refused(c)) c = U'_';
  }
  const auto first = name.find_first_not_of(kTrimmed);
  if (first == std::u32string::npos) return std::string(kFallbackName);
  name.erase(0, first);
  name.erase(name.find_last_not_of(kTrimmed) + 1);
  return utf8::encode(shortened(std::move(name)));
}

std::string numbered_file_name(std::string_view name, unsigned number) {
  if (number == 0) return std::string(name);
  const auto dot = name.rfind('.');
  const auto split = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  return std::string(name.substr(0, split)) + " (" + std::to_string(number) + ")" + std::string(name.substr(split));
}

}  // namespace quorix::shell::downloads
