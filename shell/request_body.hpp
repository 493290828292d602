#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/http.hpp"

namespace quorix::shell {

/// The most bytes one request body to a custom protocol may hold. The engine already holds
/// a body in memory when the host reads it, and the host's copy comes on top, so every
/// byte allowed here costs twice. Page calls are a few hundred bytes, and the largest
/// legitimate ones (a file sent as bytes, a 64 MiB message sent over the invoke endpoint)
/// stay at half of it; four pages posting gigabytes at once on a 4 GiB office PC must not
/// end the client, which a few hundred MiB per body would.
inline constexpr std::size_t kRequestBodyLimit = std::size_t{128} << 20;

/// The most body bytes the host holds at once for every request it is reading, across
/// every web view: one body at the limit and room for ordinary calls beside it. A flood of
/// large bodies then costs at most this much above what the engine holds, however many
/// arrive together.
inline constexpr std::size_t kRequestBodiesBudget = std::size_t{192} << 20;

/// Why a request body is refused.
enum class BodyRefusal {
  /// It holds more than the per-body limit: 413, for good.
  too_large,
  /// Reading it would take the bodies being read over their budget: 503, the request
  /// may be sent again once others are done.
  over_budget,
};

/// The texts the page reads in a body refusal.
inline constexpr std::string_view kBodyTooLargeText = "request body too large";
inline constexpr std::string_view kBodiesOverBudgetText = "too many request bodies in flight, try again later";

/// The answer to a refused body: 413 or 503 with the text above as a "text/plain" body and
/// the CORS headers of the invoke endpoint's other refusals, so page code of any origin
/// reads it. Any thread.
bridge::HttpResponse body_refusal_response(BodyRefusal refusal);

/// The body size a request declares in its "Content-Length" header: nullopt when it has
/// none or the value is not a decimal number; a number too large to hold reads as the
/// largest one (it is over any limit all the same).
std::optional<std::uint64_t> declared_body_size(const bridge::HeaderMap& headers) noexcept;

/// The body bytes held at once by every request being read, against a capacity. Any
/// thread.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t capacity) noexcept : m_capacity(capacity) {}
  BodyBudget(const BodyBudget&) = delete;
  BodyBudget& operator=(const BodyBudget&) = delete;

  /// The process's own budget, of kRequestBodiesBudget, which every backend reads with.
  static BodyBudget& process() noexcept;

  /// Takes `bytes` more; false, and nothing taken, when that would pass the capacity.
  [[nodiscard]] bool take(std::size_t bytes) noexcept;
  /// Takes `bytes` more even past the capacity (memory already allocated).
  void force(std::size_t bytes) noexcept;
  void give_back(std::size_t bytes) noexcept;

  std::size_t held() const noexcept { return m_held.load(); }
  std::size_t available() const noexcept;

 private:
  const std::size_t m_capacity;
  std::atomic<std::size_t> m_held{0};
};

/// What a body is read against: the process's limit and budget unless a test injects
/// others.
struct BodyLimits {
  std::size_t per_body = kRequestBodyLimit;
  BodyBudget* budget = &BodyBudget::process();
};

/// One request body, read piece by piece and refused as soon as it passes the per-body
/// limit or the shared budget: a size declared over the limit before any byte is read, and
/// a body that turns out larger than declared (or declared nothing) once its bytes pass
/// the limit. The bytes of a refused body are released at once. Its bytes count against
/// the budget from the first read until the reader is destroyed, so a backend keeps the
/// reader until the handler it hands the body to has returned. One thread at a time.
class RequestBodyReader {
 public:
  /// `declared_size`: what the request or the engine's stream says the body holds, if
  /// anything; trusted only to refuse early and to read in one piece.
  explicit RequestBodyReader(std::optional<std::uint64_t> declared_size, BodyLimits limits = {});
  RequestBodyReader(const RequestBodyReader&) = delete;
  RequestBodyReader& operator=(const RequestBodyReader&) = delete;
  ~RequestBodyReader();

  /// Why the body is refused, once it is; set before any read for a declared size.
  const std::optional<BodyRefusal>& refusal() const noexcept { return m_refusal; }

  /// Where the next read goes and how much it may put there, never reaching more than one
  /// byte past the limit. Empty once the body is refused (the budget may refuse it here).
  /// Throws only when memory is exhausted.
  std::span<char> room();

  /// Counts `count` bytes, at most the last room's size, that a read put in the room; 0
  /// is the end of the body. Passing the limit refuses the body.
  void took(std::size_t count);

  /// The whole body, once its end was read and it was not refused.
  std::string take_body();

 private:
  /// Adds a block of `size` bytes with the budget's leave; refuses the body when the
  /// budget has no room. Returns whether it was added.
  bool add_block(std::size_t size);
  /// The size of the next block: the rest of a declared size, else one that grows with
  /// what was read; never past the limit.
  std::size_t next_block_size() const noexcept;
  /// Keeps the byte of a probe that found the body longer than declared.
  void keep_probe();
  void refuse(BodyRefusal refusal) noexcept;

  BodyLimits m_limits;
  /// Dropped once the body turns out longer.
  std::optional<std::uint64_t> m_declared;
  std::optional<BodyRefusal> m_refusal;
  /// The bytes read, in blocks that are never moved or copied while reading: growing one
  /// text would hold its old and new storage at once, half again the body, and its
  /// storage could round up past the limit. Each block but the last is full.
  std::vector<std::string> m_blocks;
  /// Bytes read in all, and into the last block.
  std::size_t m_filled = 0;
  std::size_t m_last_filled = 0;
  /// The size of the last room handed out.
  std::size_t m_room = 0;
  /// Bytes of the blocks, taken from the budget.
  std::size_t m_taken = 0;
  /// A one-byte read at the limit or the declared size: whether the body ends there is
  /// found out without making room for more.
  char m_probe = 0;
  bool m_probing = false;
};

/// Reads a whole body through `read(char* into, std::size_t size)`, which returns how
/// many bytes it put there (0 at the end) or nullopt when the source fails. Stops at the
/// first refusal. False when the source failed: the bytes read so far are not the body.
template <class Read>
[[nodiscard]] bool read_whole_body(RequestBodyReader& reader, Read&& read) {
  while (!reader.refusal()) {
    const std::span<char> room = reader.room();
    if (room.empty()) return true;
    const std::optional<std::size_t> count = read(room.data(), room.size());
    if (!count) return false;
    reader.took(*count);
    if (*count == 0) return true;
  }
  return true;
}

}  // namespace quorix::shell
