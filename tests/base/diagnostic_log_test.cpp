/*
 * Checks that log lines collect in a buffer and reach standard error a block at a time, with the
 * remainder written when the log object or the process ends. Also checks how text is escaped,
 * quoted and cut for a log line.
 */
#include "base/diagnostic_log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quorix {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

TEST(DiagnosticLog, WritesItsLinesABlockAtATimeAndTheRestWhenItGoes) {
  const std::string line(99, 'x');  // 100 bytes with its line end
  // The fewest 100-byte lines that exceed a block. With a block of 4096 bytes this would be 41: 40
  // lines make 4000 bytes and stay buffered, the next makes 4100.
  const std::size_t lines_per_block = DiagnosticLog::kBlockSize / 100 + 1;
  std::string first_lines;
  std::string block;
  std::string rest;
  {
    DiagnosticLog log;
    ::testing::internal::CaptureStderr();
    // Counting from 1 writes one line fewer than lines_per_block, leaving the buffer just short of
    // a write.
    for (std::size_t i = 1; i < lines_per_block; ++i) log.write_line(line);
    first_lines = ::testing::internal::GetCapturedStderr();

    ::testing::internal::CaptureStderr();
    log.write_line(line);
    log.write_line("the next block");
    block = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
  }
  // The last capture began inside the scope, so it covers the log's destructor.
  rest = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(first_lines, "") << "nothing is written line by line";
  std::string expected_block;
  for (std::size_t i = 0; i < lines_per_block; ++i) expected_block += line + "\n";
  EXPECT_EQ(block, expected_block) << "a full buffer is written at once";
  EXPECT_EQ(rest, "the next block\n") << "what is left is written when the log goes";
}

TEST(DiagnosticLog, TheProcessWideLogIsWrittenOutWhenTheProcessEndsNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit runs static destructors and exit handlers, which an abort would skip. The child
  // process's standard error is matched.
  EXPECT_EXIT(
      {
        diagnostic_log().write_line("a line left in the buffer");
        std::exit(0);
      },
      ExitedWithCode(0), HasSubstr("a line left in the buffer\n"));
}

TEST(DiagnosticLog, QuotesTextOnOneLineAndCutsItAtACharacterBoundary) {
  struct Case {
    const char* what;
    std::string text;
    // Counts bytes of the input, not of the escaped output. For "abc" and a two-byte character, 5
    // keeps both, while 4 would split the character and so cuts back to 3.
    std::size_t limit;
    std::string quoted;
  };
  const Case cases[] = {
      {"plain text", "plugin:window|set_title", 50, R"("plugin:window|set_title")"},
      {"line breaks and controls", "a\nb\r\x1b[2J\"\\", 50, R"("a\nb\r\u001b[2J\"\\")"},
      {"non-ASCII", "caf\xC3\xA9", 50, R"("caf\u00e9")"},
      {"ill-formed UTF-8", "bad \xFF byte", 50, R"("bad \ufffd byte")"},
      {"cut", std::string(10, 'a'), 4, R"("aaaa" (cut; 10 bytes in all))"},
      {"cut inside a character",
       "abc\xC3\xA9"
       "def",
       4, R"("abc" (cut; 8 bytes in all))"},
      {"cut after a character",
       "abc\xC3\xA9"
       "def",
       5, R"("abc\u00e9" (cut; 8 bytes in all))"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_for_log(c.text, c.limit), c.quoted) << c.what;
}

}  // namespace
}  // namespace quorix
