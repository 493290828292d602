#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace quorix {

/// Lines for standard error that a page can cause in floods (calls with guessed invoke
/// keys, requests that fail inside the host): kept in a buffer and written out a block
/// at a time, never flushed line by line. Whatever is still buffered is written when the
/// log is destroyed, which for the process-wide log is when the process ends normally.
///
/// Thread rules: any thread.
class DiagnosticLog {
 public:
  /// Once the buffer holds this many bytes it is written out.
  static constexpr std::size_t kBlockSize = 8 * 1024;

  DiagnosticLog() = default;
  ~DiagnosticLog();
  DiagnosticLog(const DiagnosticLog&) = delete;
  DiagnosticLog& operator=(const DiagnosticLog&) = delete;

  /// Adds `line` and a line end. A line end inside `line` is the caller's to escape.
  void write_line(std::string_view line);
  /// Writes out everything buffered.
  void flush();

 private:
  void write_out_locked();

  std::mutex m_mutex;
  std::string m_buffer;
};

/// The process-wide log on standard error.
DiagnosticLog& diagnostic_log();

/// `text` as a one-line JSON string: every control character, quote, backslash and
/// non-ASCII character escaped, ill-formed UTF-8 as U+FFFD. A text longer than `limit`
/// bytes is cut at the last character boundary within the limit and followed by a note
/// of its full length, so a line never grows with what a page sends.
std::string quoted_for_log(std::string_view text, std::size_t limit);

/// Writes `what_failed` and the message of the exception being handled (quoted, cut to
/// a few hundred bytes) as one line of the process-wide log. Call only inside a catch
/// block; never throws.
void log_current_failure(std::string_view what_failed) noexcept;

}  // namespace quorix
