#pragma once
// A plain-socket HTTP/1.1 client for the server tests: what it sends is exactly
// the bytes given, so tests can also send what no library would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <string>
#include <string_view>

namespace tankora::http::testing {

struct reply {
  int status = 0;
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool closed = false;  // the connection was closed before a full reply

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "<absent>" : it->second;
  }
};

class client {
 public:
  explicit client(unsigned short port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~client() { ::close(fd_); }
  client(const client&) = delete;
  client& operator=(const client&) = delete;

  bool connected() const { return connected_; }

  void send(std::string_view data) {
    while (!data.empty()) {
      auto n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads one reply; `head` for answers to HEAD, which announce a length but carry no body.
  reply receive(bool head = false) {
    reply r;
    std::size_t end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) {
        r.closed = true;
        return r;
      }
    std::string head_text = pending_.substr(0, end);
    pending_.erase(0, end + 4);
    r.status = std::stoi(head_text.substr(9, 3));
    std::size_t line_start = head_text.find("\r\n");
    while (line_start != std::string::npos) {
      line_start += 2;
      auto line_end = head_text.find("\r\n", line_start);
      auto line = head_text.substr(line_start, line_end - line_start);
      auto colon = line.find(':');
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      r.headers.emplace(name, value);
      line_start = line_end;
    }
    if (r.status == 100) return r;
    std::size_t length = 0;
    if (r.headers.count("content-length")) length = std::stoul(r.header("content-length"));
    if (head || r.status == 304) length = 0;
    while (pending_.size() < length)
      if (!fill()) {
        r.closed = true;
        return r;
      }
    r.body = pending_.substr(0, length);
    pending_.erase(0, length);
    return r;
  }

  // Whether the server closed the connection (reads until end of stream or time-out).
  bool closed_by_server() {
    char buffer[4096];
    for (;;) {
      auto n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  bool fill() {
    char buffer[65536];
    auto n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  std::string pending_;
};

inline std::string get(std::string_view target, std::string_view extra_headers = "") {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: t\r\n" + std::string(extra_headers) +
         "\r\n";
}

}  // namespace tankora::http::testing
