#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <system_error>

#include "base/os_random.hpp"
#include "base/win32_function.hpp"

namespace quorix {
namespace {

/// ProcessPrng of bcryptprimitives.dll: the system's own user-mode generator, which
/// cannot fail (it always returns TRUE). Windows 10 and later have it.
using ProcessPrng = BOOL WINAPI(PBYTE, SIZE_T);

/// Where ProcessPrng is missing (older systems, Wine 8), BCryptGenRandom with the
/// system-preferred generator draws from the same kernel source; it takes ULONG lengths.
void fill_with_bcrypt(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(out.size(), 0x10000000));
    const NTSTATUS status = BCryptGenRandom(nullptr, out.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
    out = out.subspan(chunk);
  }
}

}  // namespace

void fill_os_random(std::span<std::uint8_t> out) {
  static ProcessPrng* const process_prng = win32::system_function<ProcessPrng>(L"bcryptprimitives.dll", "ProcessPrng");
  if (process_prng) {
    process_prng(out.data(), out.size());
    return;
  }
  fill_with_bcrypt(out);
}

}  // namespace quorix
