#include "shell/permissions/answers_file.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "base/os_random.hpp"

namespace quorix::shell::permissions {
namespace {

constexpr const char* kFileName = "permissions.json";
/// Larger than any file of answers the client writes (a few dozen bytes per site): a
/// larger one is not ours to read whole into memory.
constexpr std::uintmax_t kLargestFile = 1024 * 1024;

/// A name beside `file` that no other writer picks: the rename then replaces `file` with
/// this writer's text alone.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
  std::array<std::uint8_t, 8> random{};
  fill_os_random(random);
  std::string name = ".";
  name += file.filename().string();
  name += '.';
  for (const auto byte : random) {
    constexpr const char* kDigits = "0123456789abcdef";
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0xf];
  }
  name += ".tmp";
  return file.parent_path() / name;
}

}  // namespace

std::optional<std::filesystem::path> answers_file(const std::optional<std::filesystem::path>& data_folder,
                                                  bool private_browsing) {
  if (private_browsing || !data_folder) return std::nullopt;
  return *data_folder / kFileName;
}

Answers read_answers(const std::filesystem::path& file) noexcept {
  try {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kLargestFile) return {};
    std::ifstream stream(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) return {};
    return parse_answers(text);
  } catch (...) {
    return {};
  }
}

Expected<void> write_answers(const std::filesystem::path& file, const Answers& answers) {
  const auto temporary = temporary_beside(file);
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << serialize_answers(answers);
    stream.close();
    if (!stream) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return fail("cannot write " + temporary.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return fail("cannot replace " + file.string() + ": " + error.message());
  }
  return {};
}

}  // namespace quorix::shell::permissions
