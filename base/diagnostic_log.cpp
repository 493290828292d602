#include "base/diagnostic_log.hpp"

#include <exception>
#include <iostream>

#include <nlohmann/json.hpp>

namespace quorix {
namespace {

bool is_continuation_byte(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// The longest part of an exception message that a line quotes.
constexpr std::size_t kMessageLimit = 300;

}  // namespace

DiagnosticLog::~DiagnosticLog() { flush(); }

void DiagnosticLog::write_line(std::string_view line) {
  std::lock_guard lock(m_mutex);
  m_buffer.append(line);
  m_buffer.push_back('\n');
  if (m_buffer.size() >= kBlockSize) write_out_locked();
}

void DiagnosticLog::flush() {
  std::lock_guard lock(m_mutex);
  write_out_locked();
}

void DiagnosticLog::write_out_locked() {
  if (m_buffer.empty()) return;
  std::cerr.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
  std::cerr.flush();
  m_buffer.clear();
}

DiagnosticLog& diagnostic_log() {
  // Destroyed, and so written out, when the process ends normally.
  static DiagnosticLog log;
  return log;
}

std::string quoted_for_log(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
  std::size_t cut = limit;
  // Back to the start of the character the limit falls in: at most three bytes back.
  for (int steps = 0; steps < 3 && cut > 0 && is_continuation_byte(text[cut]); ++steps) --cut;
  return nlohmann::json(text.substr(0, cut)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + " (cut; " +
         std::to_string(text.size()) + " bytes in all)";
}

void log_current_failure(std::string_view what_failed) noexcept {
  try {
    std::string line(what_failed);
    try {
      throw;
    } catch (const std::exception& failure) {
      line += ": " + quoted_for_log(failure.what(), kMessageLimit);
    } catch (...) {
      line += ": an exception of unknown type";
    }
    diagnostic_log().write_line(line);
  } catch (...) {
    // Nothing more can be said when even the line cannot be made.
  }
}

}  // namespace quorix
