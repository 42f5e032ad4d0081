#pragma once
// A throwaway TCP server on 127.0.0.1 for tests that need a peer speaking a
// protocol (an SMTP server, a provider's token endpoint).
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tankora::identity::testing {

class loopback_server {
 public:
  // `session` runs on the server's thread for each accepted connection, with its socket.
  explicit loopback_server(std::function<void(int socket)> session);
  ~loopback_server();
  loopback_server(const loopback_server&) = delete;
  loopback_server& operator=(const loopback_server&) = delete;

  unsigned short port() const { return port_; }

 private:
  int listener_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::function<void(int)> session_;
  std::thread thread_;
};

// Socket helpers for sessions; each gives up (empty result) when the peer closes.
std::string read_line(int socket);                                  // without the CRLF
std::string read_until(int socket, const std::string& terminator);  // terminator included
std::string read_exactly(int socket, std::size_t size);
void write_all(int socket, const std::string& text);

// Reads one HTTP/1.1 request (headers and a Content-Length body) and returns it whole.
std::string read_http_request(int socket);

}  // namespace tankora::identity::testing
