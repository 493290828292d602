#include "tests/windows/standin/relay_connection.hpp"

#include <ws2tcpip.h>

#include "base/win32_text.hpp"

namespace quorix::standin {
namespace {

Failure socket_failure(const char* what) {
  return fail(std::string(what) + ": " + quorix::win32::system_message(static_cast<DWORD>(WSAGetLastError())));
}

}  // namespace

Expected<RelayConnection*> RelayConnection::connect(std::uint16_t port) {
  WSADATA data;
  if (const int started = WSAStartup(MAKEWORD(2, 2), &data); started != 0) {
    return fail("WSAStartup: " + quorix::win32::system_message(static_cast<DWORD>(started)));
  }
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return socket_failure("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    auto failure = socket_failure("connect to the relay");
    closesocket(socket);
    return failure;
  }
  // Small messages go out at once: the relay waits on them.
  const BOOL no_delay = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
  // Lives as long as the process: the runtime's connection is never closed.
  return new RelayConnection(socket);
}

bool RelayConnection::write_line(std::string_view line) {
  const std::lock_guard lock(m_write_mutex);
  std::string framed(line);
  framed.push_back('\n');
  std::size_t sent = 0;
  while (sent < framed.size()) {
    const int chunk = send(m_socket, framed.data() + sent, static_cast<int>(framed.size() - sent), 0);
    if (chunk <= 0) return false;
    sent += static_cast<std::size_t>(chunk);
  }
  return true;
}

std::optional<std::string> RelayConnection::read_line() {
  for (;;) {
    // Only what arrived since the last look is searched, so a long line costs one pass.
    if (const auto end = m_read_buffer.find('\n', m_searched); end != std::string::npos) {
      std::string line = m_read_buffer.substr(m_read_start, end - m_read_start);
      m_read_start = m_searched = end + 1;
      return line;
    }
    // The lines already handed out go before more is read, once per read.
    m_read_buffer.erase(0, m_read_start);
    m_read_start = 0;
    m_searched = m_read_buffer.size();
    char chunk[0x10000];
    const int received = recv(m_socket, chunk, sizeof chunk, 0);
    if (received <= 0) return std::nullopt;
    m_read_buffer.append(chunk, static_cast<std::size_t>(received));
  }
}

}  // namespace quorix::standin
