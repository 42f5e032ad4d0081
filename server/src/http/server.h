#pragma once
// tankora-server's HTTP front: one listener serving the procedure protocol
// (/trpc), the identity API (/auth) and the client's built pages, over
// HTTP/1.1 with keep-alive. The HTTP library stays inside server.cc.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "http/exchange.h"

namespace tankora::http {

struct settings {
  std::string host = "127.0.0.1";
  unsigned short port = 8080;  // 0: the system picks a free one (see server::port)
  std::filesystem::path pages_dir = "out";
  std::string public_origin;         // "https://..." turns HSTS on
  int threads = 0;                   // 0: the hardware's concurrency, at least 2
  std::size_t body_limit = 1 << 20;  // bytes; larger bodies get 413
  std::size_t header_limit =
      64 << 10;  // request line and headers; /trpc GETs carry their input here
  std::chrono::milliseconds header_timeout{30'000};  // idle keep-alive wait plus the whole header
  std::chrono::milliseconds body_timeout{60'000};
  std::chrono::milliseconds shutdown_grace{10'000};  // wait for requests in flight when stopping
  int brotli_quality = 11;                           // precompression of the pages at start (0-11)
};

class server {
 public:
  // Loads the pages, binds and listens, then prints the one line
  // "tankora-server listening on http://HOST:PORT" to standard output.
  // Throws std::runtime_error when the address cannot be bound or a page file
  // cannot be read.
  server(settings s, handlers services);
  // The usual wiring: the procedure dispatcher and the identity service, which
  // must outlive the server.
  server(settings s, const rpc::dispatcher& procedures, identity::service& identity)
      : server(
            std::move(s),
            handlers{[&procedures](const rpc::http_call& c) { return procedures.handle(c); },
                     [&identity](const identity::http_request& r) { return identity.handle(r); }}) {
  }
  ~server();
  server(const server&) = delete;
  server& operator=(const server&) = delete;

  // The bound port.
  unsigned short port() const;

  // Serves on `threads` threads (the caller's among them) until stop() or
  // SIGINT/SIGTERM; then stops accepting, closes idle connections, lets the
  // requests in flight finish (at most `shutdown_grace`) and returns.
  // Procedures run on these threads and may block.
  void run();

  // Thread-safe; may be called before, during or after run().
  void stop();

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

}  // namespace tankora::http
