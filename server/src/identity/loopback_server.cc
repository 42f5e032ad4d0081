#include "identity/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tankora::identity::testing {

loopback_server::loopback_server(std::function<void(int)> session) : session_(std::move(session)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket() failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, read back with getsockname below.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The 100 ms poll timeout makes the loop re-check stopping_, so the destructor waits at most
      // about that long plus any running session.
      if (::poll(&p, 1, 100) <= 0) continue;
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      // A silent peer makes recv fail after 10 s instead of blocking this thread, and the
      // destructor, forever.
      timeval timeout{10, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      // Sessions run one at a time on this thread; other connections wait in the backlog of 8
      // until this one returns.
      session_(client);
      ::close(client);
    }
  });
}

loopback_server::~loopback_server() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

std::string read_until(int socket, const std::string& terminator) {
  std::string data;
  char c = 0;
  // Reading one byte at a time consumes nothing past the terminator, so the next read starts right
  // after it.
  while (::recv(socket, &c, 1, 0) == 1) {
    data += c;
    if (data.size() >= terminator.size() &&
        data.compare(data.size() - terminator.size(), terminator.size(), terminator) == 0) {
      return data;
    }
  }
  // On close or timeout, any partial data read so far is discarded.
  return {};
}

std::string read_line(int socket) {
  auto line = read_until(socket, "\r\n");
  // An empty line and a closed connection both come back as "".
  if (line.size() >= 2) line.resize(line.size() - 2);
  return line;
}

std::string read_exactly(int socket, std::size_t size) {
  std::string data(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    auto n = ::recv(socket, data.data() + got, size - got, 0);
    // A short read returns empty, never partial data.
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  return data;
}

void write_all(int socket, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the test process.
    auto n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string read_http_request(int socket) {
  auto head = read_until(socket, "\r\n\r\n");
  std::size_t length = 0;
  auto lower = head;
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto at = lower.find("content-length:");
  // 15 is the length of "content-length:", matched case-insensitively through the lowered copy.
  // stoul skips the space and stops at the CR, so "Content-Length: 42" gives 42. Without the
  // header, no body is read.
  if (at != std::string::npos) length = std::stoul(head.substr(at + 15));
  return head + read_exactly(socket, length);
}

}  // namespace tankora::identity::testing
