/*
 * Runs the HTTP/1.1 front on Boost.Asio and Beast. A listener coroutine on the control strand
 * accepts sockets and gives each one its own strand and a `serve` coroutine. `serve` reads a
 * request head, checks the limits, reads the body, asks the router for a response and writes it,
 * looping while keep-alive holds. Every connection is registered in `live_` so shutdown can find
 * it: `begin_shutdown` closes the acceptor and cancels idle connections, and `watch_shutdown`
 * polls until `live_` is empty or the grace period ends, then stops the io_context so `run()`
 * returns. The constructor binds and prints the listening line, and nothing is served until
 * `run()` is called.
 */
#include "http/server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http/access_log.h"
#include "http/router.h"
#include "util/log.h"

namespace tankora::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using clock = std::chrono::steady_clock;
// Awaiting with this token yields an (error_code, result) tuple instead of throwing, so each
// failure is handled where it happens.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// Held by shared_ptr both in the `serve` coroutine and in the lambdas `begin_shutdown` posts, so
// it lives until the last of them is done.
struct connection {
  explicit connection(tcp::socket socket) : stream(std::move(socket)) {}
  beast::tcp_stream stream;
  std::string remote_address;
  bool busy = false;  // a request is being read or answered; only touched on the strand
};

// Errors of the parser that mean the peer sent something that is not HTTP, as
// opposed to a closed or timed-out connection.
bool is_malformed(const beast::error_code& ec) {
  // Only errors in Beast's HTTP category count, so a socket reset or a timeout returns false and
  // the connection just closes.
  if (ec.category() != bhttp::make_error_code(bhttp::error::bad_target).category()) return false;
  // These HTTP errors are excluded: end_of_stream and partial_message mean the peer stopped,
  // need_more is not final, and header_limit and body_limit get their own 431 and 413 answers.
  return ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message &&
         ec != bhttp::error::need_more && ec != bhttp::error::header_limit &&
         ec != bhttp::error::body_limit;
}

// The explicit length 3 keeps the NUL in the set, which a plain literal would end at. Rejecting
// CR, LF and NUL keeps a handler's value from starting a new header line.
bool header_safe(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The four-iterator std::equal also compares lengths, so "100-Continue" matches but "100-continue,
// x" does not. An absent Expect header gives an empty view and false.
bool iequals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Pages are compressed quickly at start so the server answers at once; the
// requested (slower, smaller) Brotli quality follows in the background.
constexpr int quick_brotli_quality = 5;

// Brackets an IPv6 address so the printed URL stays valid, for example "::1" becomes "[::1]".
std::string host_for_url(const tcp::endpoint& endpoint) {
  auto address = endpoint.address();
  return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

}  // namespace

struct server::impl {
  // Members initialise in declaration order, so `pages_` exists before `router_` takes it and
  // `threads_` is set before `ioc_` uses it as a concurrency hint. A configured quality of 11
  // loads at 5. With `threads` at 0 and a hardware count of 1 (or 0 when unknown), 2 threads are
  // used.
  impl(settings s, handlers services)
      : settings_(std::move(s)),
        pages_(page_set::load(settings_.pages_dir,
                              std::min(settings_.brotli_quality, quick_brotli_quality))),
        router_(std::move(services), pages_, settings_.public_origin.starts_with("https:")),
        threads_(settings_.threads > 0
                     ? settings_.threads
                     : std::max(2, static_cast<int>(std::thread::hardware_concurrency()))),
        ioc_(threads_),
        control_(asio::make_strand(ioc_)),
        acceptor_(control_),
        signals_(control_) {}

  void listen();
  void start_refining();
  void begin_shutdown();
  asio::awaitable<void> accept_loop();
  asio::awaitable<void> watch_shutdown();
  asio::awaitable<void> serve(std::shared_ptr<connection> c);
  asio::awaitable<beast::error_code> write(connection& c, const response& out, unsigned version,
                                           bool keep_alive);
  asio::awaitable<void> refuse(connection& c, const response& out);
  void forget(connection* c);
  std::size_t live_count();

  settings settings_;
  std::shared_ptr<page_set> pages_;
  router router_;
  int threads_;
  asio::io_context ioc_;
  // The listener, the signals and shutdown share one strand: closing the
  // acceptor must not race with its pending accept on another thread.
  asio::strand<asio::io_context::executor_type> control_;
  tcp::acceptor acceptor_;
  asio::signal_set signals_;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex live_mutex_;
  // Keyed by raw pointer so `forget` can erase without a shared_ptr. The weak values never keep a
  // finished connection alive.
  std::unordered_map<connection*, std::weak_ptr<connection>> live_;
  // Last, so that it stops (and joins) before anything it reads goes away.
  std::jthread refiner_;
};

// Uses only the first resolved endpoint. Each socket step runs only if the one before succeeded,
// so one message covers whichever failed. With port 0, `local_endpoint` reports the port the
// system picked.
void server::impl::listen() {
  beast::error_code ec;
  tcp::resolver resolver(ioc_);
  auto where = settings_.host + ":" + std::to_string(settings_.port);
  auto found = resolver.resolve(settings_.host, std::to_string(settings_.port),
                                tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || found.empty())
    throw std::runtime_error("cannot resolve the listen address " + where + ": " + ec.message());
  tcp::endpoint endpoint = found.begin()->endpoint();
  acceptor_.open(endpoint.protocol(), ec);
  // This allows a restart while old sockets linger, but not a second listener on a live port; the
  // port-taken test relies on that.
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
  auto bound = acceptor_.local_endpoint();
  port_ = bound.port();
  std::printf("tankora-server listening on http://%s:%u\n", host_for_url(bound).c_str(),
              static_cast<unsigned>(port_));
  // Flushed so a parent process reading a pipe sees the line at once.
  std::fflush(stdout);
}

void server::impl::start_refining() {
  // No thread is started when the start quality already equals the configured one (configured 5 or
  // lower) or when no page was loaded.
  if (settings_.brotli_quality <= quick_brotli_quality || pages_->size() == 0) return;
  // The lambda holds its own shared_ptr to the pages. `refiner_` is declared last, so it is
  // destroyed first, which requests stop and joins.
  refiner_ = std::jthread(
      [pages = pages_, quality = settings_.brotli_quality](const std::stop_token& stop) {
        // Only this thread: answering requests goes first.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        pages->refine(quality, stop);
      });
}

// Each accepted socket gets a fresh strand, so its handlers are serialised without holding up
// other connections. The loop ends when `begin_shutdown` closes the acceptor (operation_aborted)
// or sets `stopping_`.
asio::awaitable<void> server::impl::accept_loop() {
  for (;;) {
    auto [ec, socket] = co_await acceptor_.async_accept(asio::make_strand(ioc_), use_tuple);
    if (stopping_ || ec == asio::error::operation_aborted) co_return;
    if (ec) {
      // Out of descriptors and the like: pause rather than spin.
      util::log_warning("http: accept failed: " + ec.message());
      asio::steady_timer pause(control_, std::chrono::milliseconds(100));
      co_await pause.async_wait(use_tuple);
      continue;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto c = std::make_shared<connection>(std::move(socket));
    // If the peer has already gone, the address stays empty instead of failing the connection.
    auto peer = c->stream.socket().remote_endpoint(ignored);
    c->remote_address = ignored ? std::string{} : peer.address().to_string();
    {
      std::lock_guard guard(live_mutex_);
      // Registering before the spawn means shutdown sees the connection even before `serve` first
      // runs.
      live_.emplace(c.get(), c);
    }
    asio::co_spawn(c->stream.get_executor(), serve(c), [](const std::exception_ptr& e) {
      if (!e) return;
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        util::log_error(std::string("http: connection failed: ") + x.what());
      }
    });
  }
}

// `busy` is false only while waiting for the next request head, so shutdown cancels only those
// waits. The guard below unregisters on every exit, including exceptions.
asio::awaitable<void> server::impl::serve(std::shared_ptr<connection> c) {
  // However the coroutine ends, shutdown must stop waiting for it.
  struct forget_on_exit {
    impl& owner;
    connection* c;
    ~forget_on_exit() { owner.forget(c); }
  } registration{*this, c.get()};
  beast::flat_buffer buffer;
  for (;;) {
    c->busy = false;
    if (stopping_) break;
    bhttp::request_parser<bhttp::string_body> parser;
    // Clamps the size_t setting to the parser's uint32. The default 64 << 10 = 65536 passes
    // unchanged.
    parser.header_limit(static_cast<std::uint32_t>(
        std::min<std::size_t>(settings_.header_limit, std::numeric_limits<std::uint32_t>::max())));
    // The limit is checked by hand once the head is in (so the refusal can
    // name the target) and given to the parser for chunked bodies after that.
    parser.body_limit(boost::none);

    // One deadline for the idle wait and the whole header: a peer trickling
    // bytes cannot hold the connection longer than that.
    c->stream.expires_after(settings_.header_timeout);
    auto [ec, ignored] = co_await bhttp::async_read_header(c->stream, buffer, parser, use_tuple);
    if (ec) {
      // A head over the limit gets 431 and non-HTTP gets 400; timeouts and closes end silently. In
      // every case the connection is closed.
      if (ec == bhttp::error::header_limit)
        co_await refuse(*c, router_.unreadable(431));
      else if (is_malformed(ec))
        co_await refuse(*c, router_.unreadable(400));
      break;
    }
    c->busy = true;
    auto started = clock::now();
    // Copied because the parser is released later, and the logging lambda still needs them.
    std::string method(parser.get().method_string());
    std::string target(parser.get().target());
    // Builds the access line only when debug logging is enabled; `started` is taken after the
    // head, so the time excludes the idle wait.
    auto finish_log = [&](int status, std::size_t bytes) {
      if (!util::log_enabled(util::log_level::debug)) return;
      auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - started);
      util::log(util::log_level::debug,
                "http: " + access_line(method, target, status, bytes, elapsed));
    };

    // Refused from the header alone, so an oversized body is never read.
    if (auto length = parser.content_length(); length && *length > settings_.body_limit) {
      auto out = router_.payload_too_large(target);
      co_await refuse(*c, out);
      finish_log(out.status, out.payload().size());
      break;
    }
    if (iequals(parser.get()[bhttp::field::expect], "100-continue")) {
      // The interim 100 goes out only after the declared length passed, so a client that waits for
      // it never sends an oversized body.
      bhttp::response<bhttp::empty_body> go_on{bhttp::status::continue_, parser.get().version()};
      c->stream.expires_after(settings_.body_timeout);
      auto [write_ec, written] = co_await bhttp::async_write(c->stream, go_on, use_tuple);
      if (write_ec) break;
    }

    // From here on the parser itself enforces the limit, which is the only check a chunked body
    // gets.
    parser.body_limit(settings_.body_limit);
    c->stream.expires_after(settings_.body_timeout);
    std::tie(ec, ignored) = co_await bhttp::async_read(c->stream, buffer, parser, use_tuple);
    if (ec) {
      if (ec == bhttp::error::body_limit) {
        // A chunked body has no length up front; the parser stops at the limit.
        auto out = router_.payload_too_large(target);
        co_await refuse(*c, out);
        finish_log(out.status, out.payload().size());
      } else if (is_malformed(ec)) {
        co_await refuse(*c, router_.unreadable(400));
      }
      break;
    }

    auto message = parser.release();
    request r;
    r.method = method;
    r.target = target;
    r.body = std::move(message.body());
    auto header = [&message](bhttp::field f) { return std::string(message[f]); };
    r.authorization = header(bhttp::field::authorization);
    r.cookie = header(bhttp::field::cookie);
    r.content_type = header(bhttp::field::content_type);
    r.origin = header(bhttp::field::origin);
    r.accept_encoding = header(bhttp::field::accept_encoding);
    r.if_none_match = header(bhttp::field::if_none_match);
    r.remote_address = c->remote_address;

    response out = router_.handle(r);
    // Once stopping, the answer carries Connection: close and the loop ends after it.
    bool keep_alive = message.keep_alive() && !stopping_;
    c->stream.expires_after(settings_.body_timeout);
    auto write_ec = co_await write(*c, out, message.version(), keep_alive);
    // HEAD and 304 answers log 0 bytes because no body is sent.
    finish_log(out.status, out.head || out.not_modified ? 0 : out.payload().size());
    if (write_ec || !keep_alive) break;
  }
  beast::error_code ignored;
  // Half-closes the sending side before the close, so the peer sees an orderly end after the last
  // answer.
  c->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  c->stream.close();
}

// The span body points into `out`'s payload, so `out` must outlive the awaited write. A status
// outside 100–999 becomes 500. A header with an empty name or a CR, LF or NUL is dropped, and the
// warning names it only if the name itself is safe.
asio::awaitable<beast::error_code> server::impl::write(connection& c, const response& out,
                                                       unsigned version, bool keep_alive) {
  bhttp::response<bhttp::span_body<const char>> message;
  message.version(version);
  message.result(out.status >= 100 && out.status <= 999 ? static_cast<unsigned>(out.status) : 500u);
  for (const auto& [name, value] : out.headers) {
    if (name.empty() || !header_safe(name) || !header_safe(value)) {
      util::log_warning("http: dropped an answer header holding a line break: " +
                        (header_safe(name) ? name : std::string("?")));
      continue;
    }
    message.insert(name, value);
  }
  auto payload = out.payload();
  // A 304 gets no Content-Length. A HEAD answer keeps the full payload's length but sends no body,
  // as the keep-alive test checks.
  if (!out.not_modified) message.content_length(payload.size());
  if (!out.head && !out.not_modified) message.body() = {payload.data(), payload.size()};
  message.keep_alive(keep_alive);
  auto [ec, written] = co_await bhttp::async_write(c.stream, message, use_tuple);
  co_return ec;
}

// Always answers as HTTP/1.1 with Connection: close, under a 5 s write deadline. A failed write
// skips the drain.
asio::awaitable<void> server::impl::refuse(connection& c, const response& out) {
  c.stream.expires_after(std::chrono::seconds(5));
  if (co_await write(c, out, 11, false)) co_return;
  // Closing with unread bytes pending would reset the connection and the peer
  // could lose the answer; stop sending and swallow what is still coming, briefly.
  beast::error_code ignored;
  c.stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  // One 2 s deadline covers all the reads below. They take 16 KiB at a time and stop after 8u <<
  // 20 = 8,388,608 bytes, at end of stream, or at the deadline.
  c.stream.expires_after(std::chrono::seconds(2));
  std::size_t drained = 0;
  char scratch[16 * 1024];
  while (drained < (8u << 20)) {
    auto [ec, n] = co_await c.stream.async_read_some(asio::buffer(scratch), use_tuple);
    if (ec) break;
    drained += n;
  }
}

void server::impl::forget(connection* c) {
  std::lock_guard guard(live_mutex_);
  live_.erase(c);
}

std::size_t server::impl::live_count() {
  std::lock_guard guard(live_mutex_);
  return live_.size();
}

// The exchange makes a second call a no-op. It runs on `control_` (posted by `stop` or run by the
// signal handler), so closing the acceptor cannot race its pending accept.
void server::impl::begin_shutdown() {
  if (stopping_.exchange(true)) return;
  beast::error_code ignored;
  acceptor_.close(ignored);
  signals_.cancel(ignored);
  // Strong references are taken under the lock, and posting happens after it is released, so the
  // lock is never held across other work.
  std::vector<std::shared_ptr<connection>> open;
  {
    std::lock_guard guard(live_mutex_);
    for (auto& [key, weak] : live_)
      if (auto c = weak.lock()) open.push_back(std::move(c));
  }
  // Idle keep-alive connections are closed now; busy ones close after their answer.
  for (auto& c : open)
    asio::post(c->stream.get_executor(), [c] {
      // `busy` is read on the connection's own strand. Cancelling ends the pending head read with
      // operation_aborted, and `serve` exits without an answer.
      if (!c->busy) c->stream.cancel();
    });
  asio::co_spawn(control_, watch_shutdown(), [](const std::exception_ptr&) {});
}

// Polls every 20 ms, so a 10 s grace means at most about 500 checks. `ioc_.stop()` makes every
// `run()` return even if connections remain.
asio::awaitable<void> server::impl::watch_shutdown() {
  auto deadline = clock::now() + settings_.shutdown_grace;
  asio::steady_timer timer(control_);
  while (live_count() > 0 && clock::now() < deadline) {
    timer.expires_after(std::chrono::milliseconds(20));
    co_await timer.async_wait(use_tuple);
  }
  ioc_.stop();
}

// Binding happens here, so `port()` is valid before `run()`, and errors from `listen` reach the
// caller.
server::server(settings s, handlers services)
    : impl_(std::make_unique<impl>(std::move(s), std::move(services))) {
  impl_->listen();
  impl_->start_refining();
}

server::~server() = default;

unsigned short server::port() const { return impl_->port_; }

// Runs on the calling thread plus `threads_ - 1` helpers. If a handler throws out of `ioc_.run()`,
// the error is logged and `run()` is entered again. The signal wait fires once, and one signal
// starts shutdown.
void server::run() {
  impl& d = *impl_;
  asio::co_spawn(d.control_, d.accept_loop(), [](const std::exception_ptr& e) {
    if (e) util::log_error("http: the listener stopped on an unexpected error");
  });
  d.signals_.add(SIGINT);
  d.signals_.add(SIGTERM);
  d.signals_.async_wait([&d](const beast::error_code& ec, int) {
    if (!ec) d.begin_shutdown();
  });
  auto work = [&d] {
    for (;;) {
      try {
        d.ioc_.run();
        return;
      } catch (const std::exception& e) {
        util::log_error(std::string("http: ") + e.what());
      }
    }
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < d.threads_; ++i) helpers.emplace_back(work);
  work();
  for (auto& t : helpers) t.join();
}

// Posting to `control_` lets any thread call this. If queued before `run()`, it executes first,
// and `accept_loop` then sees `stopping_` and ends.
void server::stop() {
  impl& d = *impl_;
  asio::post(d.control_, [&d] { d.begin_shutdown(); });
}

}  // namespace tankora::http
