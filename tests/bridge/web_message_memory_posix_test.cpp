// What handling a large web message allocates, wherever its bulk sits: a message that is
// dropped for its invoke key, or refused by the access check, must cost the host next to
// nothing beyond the message itself, or any document could make the client spend many
// times a message's size, and repeat it. Counts the bytes that operator new hands out,
// replaced in this test program (POSIX builds; on Windows the runtime's own allocations
// are out of its reach).

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "bridge/web_message.hpp"
#include "tests/support/bridge_harness.hpp"
#include "tests/support/diagnostics.hpp"

namespace {

/// Each block starts with a header of the block's size and whether it was counted,
/// keeping the alignment that malloc gives.
struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
  bool counted;
};

std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void* allocate(std::size_t size) noexcept {
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (!header) return nullptr;
  header->size = size;
  header->counted = g_counting.load(std::memory_order_relaxed);
  if (header->counted) {
    const auto live = g_live.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    auto peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
  }
  return header + 1;
}

void release(void* block) noexcept {
  if (!block) return;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  if (header->counted) g_live.fetch_sub(static_cast<std::int64_t>(header->size));
  std::free(header);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }

namespace quorix::bridge {
namespace {

using testing::BridgeHarness;

/// The most bytes the host may hold at once while handling a message, as a share of it.
constexpr std::size_t kHostShare = 16;
constexpr std::size_t kMessageSize = 4u << 20;

/// The peak of the bytes allocated while `work` runs.
template <class Work>
std::int64_t allocation_peak(Work work) {
  g_live = 0;
  g_peak = 0;
  g_counting = true;
  work();
  g_counting = false;
  return g_peak;
}

/// A message of about `kMessageSize` bytes: `fill(room)` writes the bulk, `shape` places it.
struct Shape {
  const char* what;
  std::string (*text)(std::string_view command, std::string_view key, std::size_t room);
  /// Whether a call with the right key is refused by the access check alone, without
  /// echoing its bulk: a refusal names the command.
  bool refusal_is_small;
};

std::string long_string(std::size_t room) { return '"' + std::string(room, 'b') + '"'; }

std::string rows(std::size_t room) {
  std::string text = "[";
  while (text.size() + 8 < room) text += "[0],";
  return text + "[0]]";
}

std::string many_headers(std::size_t room) {
  std::string text = "{";
  for (int i = 0; text.size() + 32 < room; ++i) text += "\"x-h" + std::to_string(i) + "\":\"value\",";
  return text + "\"x-last\":\"value\"}";
}

std::string fields(std::string_view command, std::string_view key) {
  return R"({"cmd":)" + nlohmann::json(command).dump() + R"(,"callback":1,"error":2,")" +
         std::string(names::kInvokeKeyField) + R"(":")" + std::string(key) + '"';
}

const Shape kShapes[] = {
    {"bulk in the payload, a string",
     [](std::string_view command, std::string_view key, std::size_t room) {
       return fields(command, key) + R"(,"payload":)" + long_string(room) + "}";
     },
     true},
    {"bulk in the payload, small values",
     [](std::string_view command, std::string_view key, std::size_t room) {
       return fields(command, key) + R"(,"payload":)" + rows(room) + "}";
     },
     true},
    {"bulk in an unknown member",
     [](std::string_view command, std::string_view key, std::size_t room) {
       return fields(command, key) + R"(,"payload":0,"zz":)" + rows(room) + "}";
     },
     true},
    {"bulk in the options' headers",
     [](std::string_view command, std::string_view key, std::size_t room) {
       return fields(command, key) + R"(,"payload":0,"options":{"headers":)" + many_headers(room) + "}}";
     },
     true},
    {"bulk in the command",
     [](std::string_view, std::string_view key, std::size_t room) {
       return fields(std::string(room, 'c'), key) + R"(,"payload":0})";
     },
     false},
};

TEST(WebMessageMemory, ACallDroppedForItsKeyAllocatesNextToNothingWhereverItsBulkSits) {
  BridgeHarness harness;
  harness.run({[&] {
    for (const auto& shape : kShapes) {
      const auto text = shape.text("plugin:probe|json", harness.key() + "x", kMessageSize);
      ASSERT_GT(text.size(), kMessageSize * 9 / 10) << shape.what;
      std::int64_t peak = 0;
      (void)testing::standard_error_of([&] { peak = allocation_peak([&] { harness.post_message(text); }); });
      EXPECT_LT(peak, static_cast<std::int64_t>(text.size() / kHostShare)) << shape.what;
    }
    EXPECT_EQ(harness.probe().runs, 0);
    EXPECT_TRUE(harness.scripts().empty());
  }});
}

TEST(WebMessageMemory, ACallRefusedByTheAccessCheckAllocatesNextToNothingBeyondItsRefusal) {
  BridgeHarness harness;
  std::size_t refused = 0;
  harness.run({[&] {
                 for (const auto& shape : kShapes) {
                   if (!shape.refusal_is_small) continue;
                   const auto text = shape.text("plugin:window|set_title", harness.key(), kMessageSize);
                   const auto peak = allocation_peak([&] { harness.post_message(text); });
                   EXPECT_LT(peak, static_cast<std::int64_t>(text.size() / kHostShare)) << shape.what;
                   ++refused;
                 }
               },
               harness.until([&] { return harness.scripts().size() == refused; }),
               [&] {
                 for (const auto& script : harness.scripts()) {
                   EXPECT_NE(script.find("not allowed by ACL"), std::string::npos) << script;
                 }
               }});
}

// Reading a message whole, as an admitted call is, still gives every part of it.
TEST(WebMessageMemory, AMessageReadWholeGetsEveryPartOfItsBulk) {
  const auto text = kShapes[3].text("plugin:probe|json", "k", 1 << 16);
  const auto read = read_web_message(text, "https://erp.example/");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->call.headers.find("x-last").value_or(""), "value");
  EXPECT_EQ(read->call.headers.find("x-h0").value_or(""), "value");
}

}  // namespace
}  // namespace quorix::bridge
