#pragma once

#include <winsock2.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "base/expected.hpp"

namespace quorix::standin {

/// The stand-in's end of the loopback connection to the relay (tests/windows/standin/
/// relay.mjs): lines of JSON text each way. One thread reads; any thread writes.
class RelayConnection {
 public:
  /// Connects to 127.0.0.1:`port`. Fails with the system's description.
  static Expected<RelayConnection*> connect(std::uint16_t port);

  /// Writes `line` and a line break, whole, even when several threads write. False when
  /// the connection is gone.
  bool write_line(std::string_view line);
  /// The next line without its line break, or nullopt once the relay has closed the
  /// connection. Blocks; one reader at a time.
  std::optional<std::string> read_line();

 private:
  explicit RelayConnection(SOCKET socket) : m_socket(socket) {}

  SOCKET m_socket;
  std::mutex m_write_mutex;
  std::string m_read_buffer;
  std::size_t m_read_start = 0;  // where the next unread line begins
  std::size_t m_searched = 0;    // the buffer holds no line break before this
};

}  // namespace quorix::standin
