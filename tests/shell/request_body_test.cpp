/*
 * Checks how a request's body is read piece by piece under two bounds, a limit for each body and a
 * budget shared by the bodies being read. A RequestBodyReader offers room, is told how many bytes
 * arrived, and ends with a whole body or a refusal; read_whole_body() drives it from a source.
 * Bytes taken from the budget stay taken until the reader is destroyed or refuses the body. The
 * last tests cover the response to a refusal and the reading of Content-Length.
 */
#include "shell/request_body.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "access/page_library_names.hpp"

namespace quorix::shell {
namespace {

constexpr std::size_t kLimit = 1000;
// Twice the limit, so two full bodies use it up exactly and a third finds nothing left.
constexpr std::size_t kBudget = 2000;

/// A body of `size` patterned bytes handed out at most `piece` bytes per read, as an
/// engine's stream does; counts what it handed out.
struct Source {
  std::string bytes;
  std::size_t piece;
  // Also the offset of the next byte to hand out.
  std::size_t handed = 0;

  Source(std::size_t size, std::size_t most_per_read) : piece(most_per_read) {
    // The letters repeat every 26 bytes, so a piece of 7 that is lost or repeated shifts the rest
    // and shows up when the bodies are compared.
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  }
  std::optional<std::size_t> read(char* into, std::size_t size) {
    // Gives 0 once the bytes are used up, which ends the body. It never returns nullopt, so a
    // failing source is not played here.
    const std::size_t count = std::min({size, piece, bytes.size() - handed});
    std::memcpy(into, bytes.data() + handed, count);
    handed += count;
    return count;
  }
};

enum class Outcome { whole, too_large, over_budget };

Outcome outcome_of(const RequestBodyReader& reader) {
  if (!reader.refusal()) return Outcome::whole;
  return *reader.refusal() == BodyRefusal::too_large ? Outcome::too_large : Outcome::over_budget;
}

TEST(RequestBody, IsReadWholeOrRefusedAsSoonAsItPassesTheLimitOrTheBudget) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> declared;
    std::size_t size;
    // Bytes taken from the budget before the reader starts. With 1800 of 2000 taken, a declared
    // 150 fits in the 200 left, while a declared 300 is refused before any read.
    std::size_t held_by_others;
    Outcome outcome;
    // A limit of 1000 is known to be passed only when byte 1001 arrives, hence kLimit + 1 for
    // bodies that are too long and declare no size or one too small.
    std::size_t most_bytes_read;  // of the source, before the verdict
  };
  // The declared size can bring an early refusal but is not trusted as the length: 10 declared
  // with 900 sent is read whole, and so is 900 declared with 100 sent. In the last row the
  // declared 100 bytes fit in the 300 that others leave, byte 101 shows that the body goes on, and
  // the room for the rest is then refused.
  const Case cases[] = {
      {"a small body that declares nothing", std::nullopt, 300, 0, Outcome::whole, 300},
      {"a body of exactly the limit", std::nullopt, kLimit, 0, Outcome::whole, kLimit},
      {"one byte past the limit", std::nullopt, kLimit + 1, 0, Outcome::too_large, kLimit + 1},
      {"far past the limit: reading stops one byte past it", std::nullopt, 1'000'000, 0, Outcome::too_large,
       kLimit + 1},
      {"a declared size past the limit: refused before any read", kLimit + 1, kLimit + 1, 0, Outcome::too_large, 0},
      {"a huge declared size", std::numeric_limits<std::uint64_t>::max(), 10, 0, Outcome::too_large, 0},
      {"a right declared size", 500, 500, 0, Outcome::whole, 500},
      {"a declared size of exactly the limit", kLimit, kLimit, 0, Outcome::whole, kLimit},
      {"a declared size too small: still read whole", 10, 900, 0, Outcome::whole, 900},
      {"a declared size too small: still refused past the limit", 10, 50'000, 0, Outcome::too_large, kLimit + 1},
      {"a declared size too large", 900, 100, 0, Outcome::whole, 100},
      {"an empty body declared empty", 0, 0, 0, Outcome::whole, 0},
      {"a body declared empty", 0, 50, 0, Outcome::whole, 50},
      {"an empty body with the budget all taken", 0, 0, kBudget, Outcome::whole, 0},
      {"a declared size that fits what others leave", 150, 150, 1800, Outcome::whole, 150},
      {"a declared size that others leave no room for", 300, 300, 1800, Outcome::over_budget, 0},
      {"a body without a size, when others leave no room for its first read", std::nullopt, 300, 1800,
       Outcome::over_budget, 0},
      {"a body whose size was short, when others leave no room for the rest", 100, 900, 1700, Outcome::over_budget,
       101},
  };
  // Pieces of 7 bytes force many short reads; the largest value lets each read fill the room it is
  // offered.
  for (const std::size_t piece : {std::size_t{7}, std::numeric_limits<std::size_t>::max()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", read in pieces of at most " + std::to_string(piece));
      BodyBudget budget(kBudget);
      budget.force(c.held_by_others);
      Source source(c.size, piece);
      std::size_t most_held = 0;
      {
        RequestBodyReader reader(c.declared, {.per_body = kLimit, .budget = &budget});
        EXPECT_TRUE(read_whole_body(reader, [&](char* into, std::size_t size) {
          // Measured inside the read, when the room for it is already counted, and without the
          // share of the others.
          most_held = std::max(most_held, budget.held() - c.held_by_others);
          return source.read(into, size);
        })) << "this source never fails";
        EXPECT_EQ(outcome_of(reader), c.outcome);
        EXPECT_LE(source.handed, c.most_bytes_read);
        EXPECT_LE(most_held, kLimit) << "a body's storage stays within the limit";
        if (c.outcome == Outcome::whole) {
          EXPECT_EQ(reader.take_body(), source.bytes);
          // Checked after take_body(), so handing the body over doesn't free its share. The 30 is
          // only a floor: an empty body has to hold nothing, and one of 300 bytes at least 30.
          EXPECT_GE(budget.held(), c.held_by_others + std::min(c.size, std::size_t{30}))
              << "the body counts until the reader goes";
        } else {
          EXPECT_EQ(budget.held(), c.held_by_others) << "a refused body's bytes are given back at once";
        }
      }
      // The reader is gone by now, so a whole body's share must be back as well.
      EXPECT_EQ(budget.held(), c.held_by_others);
    }
  }
}

TEST(RequestBody, BodiesReadAtOnceShareTheBudget) {
  BodyBudget budget(kBudget);
  const BodyLimits limits{.per_body = kLimit, .budget = &budget};
  // Held by pointer so that it can be destroyed while the second reader still holds its share.
  auto first = std::make_unique<RequestBodyReader>(std::nullopt, limits);
  RequestBodyReader second(std::nullopt, limits);
  // Each body of the limit's size: two of them take the whole budget between them.
  Source first_source(kLimit, kLimit);
  Source second_source(kLimit, kLimit);
  first->took(*first_source.read(first->room().data(), kLimit));
  second.took(*second_source.read(second.room().data(), kLimit));

  RequestBodyReader third(std::nullopt, limits);
  // Asking for room is what meets the empty budget; an empty room tells the caller to stop, and
  // refusal() then says why.
  EXPECT_TRUE(third.room().empty());
  EXPECT_EQ(third.refusal(), BodyRefusal::over_budget);

  first.reset();  // its handler returned: the next body has room again
  // The second reader still holds its 1000 bytes and the refused third holds none, so the room
  // found here is what the first gave back.
  RequestBodyReader fourth(std::nullopt, limits);
  EXPECT_FALSE(fourth.room().empty());
  EXPECT_FALSE(fourth.refusal().has_value());
}

TEST(RequestBody, RefusalsAreReadableTextWithTheEndpointsCorsHeaders) {
  struct Case {
    BodyRefusal refusal;
    std::uint16_t status;
    std::string_view text;
  };
  const Case cases[] = {
      {BodyRefusal::too_large, 413, kBodyTooLargeText},
      {BodyRefusal::over_budget, 503, kBodiesOverBudgetText},
  };
  for (const auto& c : cases) {
    const auto response = body_refusal_response(c.refusal);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.text);
    EXPECT_EQ(response.headers.find("Content-Type"), "text/plain");
    // Without this header a browser keeps the response from a script of another origin, and the
    // page couldn't read the text.
    EXPECT_EQ(response.headers.find("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(response.headers.find("Access-Control-Expose-Headers"), names::kResponseHeader);
  }
}

TEST(RequestBody, ReadsTheDeclaredSizeFromContentLength) {
  struct Case {
    const char* name;
    const char* value;
    std::optional<std::uint64_t> size;
  };
  // Only a value made up entirely of digits counts: "12a" is not read as 12, and a sign or a
  // leading blank gives nullopt. A number too big for 64 bits becomes the largest value and not
  // nullopt, so it still exceeds the limit and is refused early. The header's name matches in
  // either case.
  const Case cases[] = {
      {"content-length", "123", 123},
      {"Content-Length", "0", 0},
      {"Content-Length", "134217729", 134217729},
      {"Content-Length", "99999999999999999999999999", std::numeric_limits<std::uint64_t>::max()},
      {"Content-Length", "", std::nullopt},
      {"Content-Length", "12a", std::nullopt},
      {"Content-Length", "-1", std::nullopt},
      {"Content-Length", "+5", std::nullopt},
      {"Content-Length", " 5", std::nullopt},
      {"Content-Type", "5", std::nullopt},
  };
  for (const auto& c : cases) {
    bridge::HeaderMap headers;
    headers.append(c.name, c.value);
    EXPECT_EQ(declared_body_size(headers), c.size) << c.name << ": " << c.value;
  }
}

}  // namespace
}  // namespace quorix::shell
