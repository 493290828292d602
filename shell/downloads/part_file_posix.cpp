#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/os_random.hpp"
#include "shell/downloads/file_name.hpp"
#include "shell/downloads/part_file.hpp"

namespace quorix::shell::downloads {
namespace {

/// The names tried before the folder counts as full: far more files of one name than
/// anyone keeps, and an end to the search whatever the folder holds.
constexpr unsigned kMaxNumber = 10000;
constexpr int kPartNameAttempts = 8;

Failure failure(std::string_view what, const std::filesystem::path& path, int error) {
  return fail(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

/// A random mark that keeps part files of the same name apart.
std::string random_mark() {
  std::array<std::uint8_t, 6> bytes{};
  fill_os_random(bytes);
  std::string mark;
  for (const auto byte : bytes) {
    mark += "0123456789abcdef"[byte >> 4];
    mark += "0123456789abcdef"[byte & 0xF];
  }
  return mark;
}

/// Renames `from` to `to` unless `to` exists (errno EEXIST then). File systems that
/// refuse the no-replace flag get a hard link, which fails on an existing name the same
/// way, and the old name removed.
bool rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

Expected<std::filesystem::path> create_part_file(const std::filesystem::path& folder, std::string_view name) {
  int error = EEXIST;
  for (int attempt = 0; attempt < kPartNameAttempts; ++attempt) {
    std::string part_name = ".";
    part_name.append(name).append(".").append(random_mark()).append(".part");
    auto part = folder / part_name;
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return part;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  return failure("cannot create a part file in", folder, error);
}

Expected<std::filesystem::path> publish_part_file(const std::filesystem::path& part,
                                                  const std::filesystem::path& folder, std::string_view name) {
  for (unsigned number = 0; number < kMaxNumber; ++number) {
    auto target = folder / numbered_file_name(name, number);
    if (rename_without_replacing(part, target)) return target;
    if (errno != EEXIST) return failure("cannot save the download as", target, errno);
  }
  return failure("no free name for the download in", folder, EEXIST);
}

void discard_part_file(const std::filesystem::path& part) noexcept { ::unlink(part.c_str()); }

}  // namespace quorix::shell::downloads
