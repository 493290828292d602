/*
 * Fills a buffer through the getrandom call, repeating until every byte is written.
 */
#include <sys/random.h>

#include <cerrno>
#include <system_error>

#include "base/os_random.hpp"

namespace quorix {

void fill_os_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const auto got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    // getrandom may return fewer bytes than asked for, so the next call continues after them.
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace quorix
