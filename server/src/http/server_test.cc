// The server on a loopback port, spoken to through plain sockets.
#include "http/server.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "http/test_client.h"

namespace tankora::http {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;
using testing::client;
using testing::get;
using testing::reply;

// Echoes what the HTTP layer handed over, so each test can check the parsing.
rpc::http_answer echo_procedures(const rpc::http_call& call) {
  // `input`, `body` and `token` appear only when present, so a test expecting their absence looks
  // for null.
  json::object echo{{"post", call.is_post}, {"paths", call.paths}, {"batch", call.batch}};
  if (call.input) echo["input"] = *call.input;
  if (call.is_post) echo["body"] = call.body;
  if (call.bearer_token) echo["token"] = *call.bearer_token;
  // Answering 418 for "teapot" lets a test see that the dispatcher's status is passed through.
  return {call.paths == "teapot" ? 418 : 200, json::serialize(echo)};
}

// Three cases: an HTML page, a path that throws (the test expects 500), and otherwise an echo with
// status 201. The echo carries two cookies and a header value containing CR LF, which the server
// must drop.
identity::http_response echo_identity(const identity::http_request& r) {
  identity::http_response out;
  if (r.path == "/auth/v1/page") {
    out.content_type = "text/html; charset=utf-8";
    out.body = "<form method=post></form>";
    return out;
  }
  if (r.path == "/auth/v1/throws") throw std::runtime_error("boom");
  json::object echo{{"method", r.method}, {"path", r.path},
                    {"query", r.query},   {"body", r.body},
                    {"cookie", r.cookie}, {"contentType", r.content_type},
                    {"origin", r.origin}, {"remote", r.remote_address}};
  out.status = 201;
  out.body = json::serialize(echo);
  out.set_cookies = {"tankora_session=abc; HttpOnly; Path=/", "other=1; Path=/"};
  out.headers = {{"Location", "/dashboard"}, {"X-Bad", "a\r\nInjected: yes"}};
  return out;
}

// Parent folders are created so nested asset paths work; binary mode keeps the bytes exact.
void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

class ServerTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port. Quality 5 equals the quick start quality, so no
  // background refinement runs and the served encodings stay fixed. Capturing stdout around the
  // constructor records the listening line printed during binding.
  void start(settings s) {
    s.port = 0;
    s.threads = 2;
    s.brotli_quality = 5;
    ::testing::internal::CaptureStdout();
    server_ = std::make_unique<server>(s, handlers{echo_procedures, echo_identity});
    listening_line_ = ::testing::internal::GetCapturedStdout();
    runner_ = std::thread([this] { server_->run(); });
  }

  void SetUp() override {
    // One folder per process; removing it first clears leftovers from an earlier run with the same
    // pid.
    pages_ = fs::temp_directory_path() / ("tankora-http-" + std::to_string(::getpid()));
    fs::remove_all(pages_);
    write_file(pages_ / "out/index.html",
               "<!doctype html><script>a()</script><div id=root></div>" + std::string(400, ' '));
    // The 5000-character script compresses well, so the coding test can require under 1000 bytes
    // when compressed and over 5000 when not.
    write_file(pages_ / "out/assets/app-1a2b.js", "console.log('" + std::string(5000, 'x') + "');");
    // Placed outside the pages folder as the target of the traversal rows.
    write_file(pages_ / "secret.txt", "outside");
    settings s;
    s.pages_dir = pages_ / "out";
    // Small limits make them cheap to exceed: 1024 body bytes, 4096 head bytes, and a 500 ms
    // header wait.
    s.body_limit = 1024;
    s.header_limit = 4096;
    s.header_timeout = std::chrono::milliseconds(500);
    start(s);
  }

  // Calling stop twice is harmless because `begin_shutdown` returns early the second time. After a
  // test has joined `runner_`, it is no longer joinable.
  void TearDown() override {
    if (server_) server_->stop();
    if (runner_.joinable()) runner_.join();
    fs::remove_all(pages_);
  }

  // Each call opens a fresh connection, so tests never share keep-alive state.
  reply exchange(const std::string& raw, bool head = false) {
    client c(server_->port());
    c.send(raw);
    return c.receive(head);
  }

  fs::path pages_;
  std::unique_ptr<server> server_;
  std::thread runner_;
  std::string listening_line_;
};

TEST_F(ServerTest, AnnouncesTheBoundPortOnOneLine) {
  EXPECT_NE(server_->port(), 0);
  EXPECT_EQ(listening_line_, "tankora-server listening on http://127.0.0.1:" +
                                 std::to_string(server_->port()) + "\n");
}

TEST_F(ServerTest, HandsProcedureCallsToTheDispatcher) {
  auto r = exchange(
      get("/trpc/me.get,station.list?batch=1&input=%7B%220%22%3A%7B%22q%22%3A%22a%20b%2Bc%22%7D%7D",
          "Authorization: Bearer tok-123\r\n"));
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.header("content-type"), "application/json");
  EXPECT_EQ(r.header("cache-control"), "no-store");
  EXPECT_EQ(r.header("x-content-type-options"), "nosniff");
  EXPECT_EQ(r.header("x-frame-options"), "DENY");
  // `public_origin` is empty here, so there is no HSTS; the https case is covered by the setup
  // test below.
  EXPECT_EQ(r.header("strict-transport-security"), "<absent>");
  auto echo = json::parse(r.body).as_object();
  EXPECT_EQ(echo["paths"], "me.get,station.list");
  EXPECT_EQ(echo["batch"], true);
  EXPECT_EQ(echo["post"], false);
  EXPECT_EQ(echo["input"], R"({"0":{"q":"a b+c"}})");
  EXPECT_EQ(echo["token"], "tok-123");

  struct row {
    std::string_view name;
    std::string raw;
    std::string_view key;
    json::value expected;
  };
  // Each row checks one field of the echo; an expected null means the field must be absent.
  const row rows[] = {
      {"no batch", get("/trpc/me.get"), "batch", false},
      {"batch other than 1", get("/trpc/me.get?batch=0"), "batch", false},
      {"no input", get("/trpc/me.get?batch=1"), "input", nullptr},
      {"lower-case scheme", get("/trpc/me.get", "authorization: bearer  t2 \r\n"), "token", "t2"},
      {"other scheme", get("/trpc/me.get", "Authorization: Basic dTpw\r\n"), "token", nullptr},
      {"empty token", get("/trpc/me.get", "Authorization: Bearer \r\n"), "token", nullptr},
      {"encoded comma", get("/trpc/a%2Cb?batch=1"), "paths", "a,b"},
      {"no paths", get("/trpc?batch=1"), "paths", ""},
      {"post body",
       "POST /trpc/shift.correct?batch=1 HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
       "Content-Length: 10\r\n\r\n{\"0\":{\"a\"}",
       "body", "{\"0\":{\"a\"}"},
  };
  for (const auto& row : rows) {
    auto answer = exchange(row.raw);
    ASSERT_EQ(answer.status, 200) << row.name;
    auto fields = json::parse(answer.body).as_object();
    const json::value* got = fields.if_contains(row.key);
    EXPECT_EQ(got ? *got : json::value(nullptr), row.expected) << row.name;
  }
  // The dispatcher's 418 must reach the client unchanged.
  EXPECT_EQ(exchange(get("/trpc/teapot")).status, 418) << "the dispatcher's status is kept";
}

TEST_F(ServerTest, RefusesOtherMethodsAndMalformedInputAsErrorElements) {
  // A batch of two paths under an unsupported method gets two error elements, and the second names
  // "b".
  auto r = exchange("PUT /trpc/a,b?batch=1 HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n");
  ASSERT_EQ(r.status, 405);
  EXPECT_EQ(r.header("allow"), "GET, HEAD, POST");
  auto elements = json::parse(r.body).as_array();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].at("error").at("code"), -32005);
  EXPECT_EQ(elements[1].at("error").at("data").at("code"), "METHOD_NOT_SUPPORTED");
  EXPECT_EQ(elements[1].at("error").at("data").at("httpStatus"), 405);
  EXPECT_EQ(elements[1].at("error").at("data").at("path"), "b");

  auto single = exchange("DELETE /trpc/me.get HTTP/1.1\r\nHost: t\r\n\r\n");
  ASSERT_EQ(single.status, 405);
  EXPECT_EQ(json::parse(single.body).at("error").at("data").at("path"), "me.get");

  // The invalid escape "%zz" must give a 400 BAD_REQUEST element whose message mentions the input.
  auto malformed = exchange(get("/trpc/me.get?batch=1&input=%7B%zz"));
  ASSERT_EQ(malformed.status, 400);
  auto element = json::parse(malformed.body).as_array().at(0).at("error");
  EXPECT_EQ(element.at("data").at("code"), "BAD_REQUEST");
  EXPECT_NE(json::value_to<std::string>(element.at("message")).find("input"), std::string::npos);
}

// 5000000 is over the 1024-byte limit, so the 413 comes from the head alone, and the server closes
// afterwards.
TEST_F(ServerTest, RefusesOversizedBodiesWithoutReadingThem) {
  // Only the head is sent: the answer must come from the declared length alone.
  client declared(server_->port());
  declared.send(
      "POST /trpc/a,b?batch=1 HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
      "Content-Length: 5000000\r\n\r\n");
  auto r = declared.receive();
  ASSERT_EQ(r.status, 413);
  EXPECT_EQ(r.header("content-type"), "application/json");
  auto elements = json::parse(r.body).as_array();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].at("error").at("code"), -32013);
  EXPECT_EQ(elements[0].at("error").at("data").at("code"), "PAYLOAD_TOO_LARGE");
  EXPECT_TRUE(declared.closed_by_server());

  // A chunked body has no length up front; it is cut at the limit.
  client chunked(server_->port());
  // Chunks of 0x400 = 1024 and 0x10 = 16 bytes total 1040 > 1024, so the parser stops at the
  // limit. Without batch the answer is a single element naming me.update.
  chunked.send(
      "POST /trpc/me.update HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"
      "400\r\n" +
      std::string(1024, 'a') + "\r\n10\r\n" + std::string(16, 'b') + "\r\n0\r\n\r\n");
  auto cut = chunked.receive();
  ASSERT_EQ(cut.status, 413);
  EXPECT_EQ(json::parse(cut.body).at("error").at("data").at("path"), "me.update");

  // Outside /trpc the 413 is plain text.
  auto page = exchange("POST /upload HTTP/1.1\r\nHost: t\r\nContent-Length: 2000\r\n\r\n");
  EXPECT_EQ(page.status, 413);
  EXPECT_EQ(page.header("content-type"), "text/plain; charset=utf-8");

  // At the limit exactly is fine, also after an Expect: 100-continue.
  client expect(server_->port());
  // 1024 equals the limit and the check is "greater than", so the body is accepted after the
  // interim 100.
  expect.send(
      "POST /trpc/m HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 1024\r\n\r\n");
  EXPECT_EQ(expect.receive().status, 100);
  expect.send(std::string(1024, 'z'));
  auto accepted = expect.receive();
  ASSERT_EQ(accepted.status, 200);
  EXPECT_EQ(json::parse(accepted.body).at("body").as_string().size(), 1024u);
}

TEST_F(ServerTest, HandsAuthRequestsToTheIdentityService) {
  std::string body = R"({"identifier":"a@b.c"})";
  auto r = exchange(
      "POST /auth/v1/sign-ins?redirect=%2Fx HTTP/1.1\r\nHost: t\r\n"
      "Cookie: tankora_session=s1\r\nOrigin: http://127.0.0.1:8080\r\n"
      "Content-Type: application/json\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body);
  ASSERT_EQ(r.status, 201);
  auto echo = json::parse(r.body).as_object();
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["path"], "/auth/v1/sign-ins");
  EXPECT_EQ(echo["query"], "redirect=%2Fx");
  EXPECT_EQ(echo["body"], json::string(body));
  EXPECT_EQ(echo["cookie"], "tankora_session=s1");
  EXPECT_EQ(echo["origin"], "http://127.0.0.1:8080");
  EXPECT_EQ(echo["contentType"], "application/json");
  // The address comes from the accepted socket's peer, which is loopback here.
  EXPECT_EQ(echo["remote"], "127.0.0.1");
  EXPECT_EQ(r.headers.count("set-cookie"), 2u);
  EXPECT_EQ(r.header("location"), "/dashboard");
  EXPECT_EQ(r.header("cache-control"), "no-store");
  // The value carrying CR LF is dropped whole, so no "Injected" header appears either.
  EXPECT_EQ(r.header("x-bad"), "<absent>") << "a header value with a line break is dropped";
  EXPECT_EQ(r.header("injected"), "<absent>");

  auto page = exchange(get("/auth/v1/page"));
  EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
  // Only the identity service's HTML answer gets the form-action policy.
  EXPECT_NE(page.header("content-security-policy").find("form-action 'self'"), std::string::npos);

  auto failing = exchange(get("/auth/v1/throws"));
  EXPECT_EQ(failing.status, 500);
}

TEST_F(ServerTest, ServesPagesWithValidatorsAndTheBestCoding) {
  auto plain = exchange(get("/"));
  ASSERT_EQ(plain.status, 200);
  EXPECT_TRUE(plain.body.starts_with("<!doctype html>"));
  EXPECT_EQ(plain.header("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(plain.header("cache-control"), "no-cache");
  EXPECT_EQ(plain.header("content-encoding"), "<absent>");
  EXPECT_EQ(plain.header("vary"), "Accept-Encoding");
  EXPECT_NE(plain.header("content-security-policy")
                .find("script-src 'self' 'sha256-qVpDBgj7bpq5hMAcGp3AOc79J3Y1Z4HvySTwKrWDoy4='"),
            std::string::npos);

  struct row {
    std::string_view accept;
    std::string_view encoding;
  };
  // "br;q=0" rules Brotli out, so gzip is chosen; "deflate" alone gets no coding.
  const row rows[] = {{"gzip, deflate, br", "br"},
                      {"gzip", "gzip"},
                      {"br;q=0, gzip", "gzip"},
                      {"deflate", "<absent>"}};
  for (const auto& row : rows) {
    auto r = exchange(
        get("/assets/app-1a2b.js", "Accept-Encoding: " + std::string(row.accept) + "\r\n"));
    ASSERT_EQ(r.status, 200) << row.accept;
    EXPECT_EQ(r.header("content-encoding"), row.encoding) << row.accept;
    EXPECT_EQ(r.header("cache-control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(r.header("content-security-policy"), "<absent>") << "only HTML pages carry it";
    if (row.encoding != "<absent>")
      EXPECT_LT(r.body.size(), 1000u) << row.accept;
    else
      EXPECT_GT(r.body.size(), 5000u);

    // Repeating with the returned ETag must give 304, an empty body and the same ETag, for each
    // coding.
    auto again =
        exchange(get("/assets/app-1a2b.js", "Accept-Encoding: " + std::string(row.accept) +
                                                "\r\nIf-None-Match: " + r.header("etag") + "\r\n"));
    EXPECT_EQ(again.status, 304) << row.accept;
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(again.header("etag"), r.header("etag"));
  }
  // A different ETag must still get the full 200.
  EXPECT_EQ(exchange(get("/assets/app-1a2b.js", "If-None-Match: \"other\"\r\n")).status, 200);
}

TEST_F(ServerTest, AnswersClientRoutesWithTheAppShellAndMissesWith404) {
  struct row {
    std::string_view target;
    int status;
    bool app_shell;
  };
  // Client routes get the app shell. Missing files with an extension get 404. Raw and
  // percent-encoded traversal and an encoded NUL also get 404 and never leak "outside".
  const row rows[] = {
      {"/dashboard/shifts/abc", 200, true},
      {"/login?redirect=%2Fdashboard", 200, true},
      {"/assets/missing-1234.js", 404, false},
      {"/favicon.ico", 404, false},
      {"/../secret.txt", 404, false},
      {"/%2e%2e/secret.txt", 404, false},
      {"/assets/%2e%2e/%2e%2e/secret.txt", 404, false},
      {"/x%00.html", 404, false},
  };
  for (const auto& row : rows) {
    auto r = exchange(get(row.target));
    EXPECT_EQ(r.status, row.status) << row.target;
    EXPECT_EQ(r.body.starts_with("<!doctype html>"), row.app_shell) << row.target;
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << row.target;
    EXPECT_EQ(r.header("x-content-type-options"), "nosniff") << row.target;
  }
  // Pages accept only GET and HEAD.
  auto post = exchange("POST /dashboard HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.header("allow"), "GET, HEAD");
}

TEST_F(ServerTest, KeepsConnectionsAliveAndAnswersHeadWithoutBody) {
  client c(server_->port());
  // Three requests are pipelined in one send. The later replies parse only if the HEAD answer
  // carried no body.
  c.send("HEAD / HTTP/1.1\r\nHost: t\r\nAccept-Encoding: br\r\n\r\n" + get("/trpc/me.get") +
         get("/assets/app-1a2b.js"));
  auto head = c.receive(true);
  ASSERT_EQ(head.status, 200);
  EXPECT_EQ(head.header("content-encoding"), "br");
  EXPECT_GT(std::stoul(head.header("content-length")), 0u);
  EXPECT_EQ(head.body, "");
  // The next replies parse only if HEAD really sent no body.
  EXPECT_EQ(c.receive().status, 200);
  auto third = c.receive();
  EXPECT_EQ(third.status, 200);
  EXPECT_TRUE(third.body.starts_with("console.log"));

  // Connection: close turns off keep-alive, so the server closes after this answer.
  c.send("GET / HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(c.receive().status, 200);
  EXPECT_TRUE(c.closed_by_server());
}

TEST_F(ServerTest, AnswersUnreadableRequestsAndDropsSlowOnes) {
  // "HELLO" and "HTTP/9" are not HTTP, so they get 400. An 8000-character target exceeds the
  // 4096-byte head limit, so it gets 431.
  auto garbage = exchange("HELLO\r\n\r\n");
  EXPECT_EQ(garbage.status, 400);
  auto bad_version = exchange("GET / HTTP/9\r\n\r\n");
  EXPECT_EQ(bad_version.status, 400);
  auto huge = exchange(get("/trpc/a?input=" + std::string(8000, 'x')));
  EXPECT_EQ(huge.status, 431);

  client slow(server_->port());
  // The head never ends, so the 500 ms header deadline closes the connection well within 3 s.
  slow.send("GET / HTTP/1.1\r\nHost: t\r\n");
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(slow.closed_by_server());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));

  EXPECT_EQ(exchange(get("/")).status, 200) << "the server still answers";
}

// The idle keep-alive connection is not busy, so it is cancelled at once, and `run()` returns far
// below the 10 s grace.
TEST_F(ServerTest, StopClosesIdleConnectionsAndReturns) {
  client idle(server_->port());
  idle.send(get("/"));
  ASSERT_EQ(idle.receive().status, 200);
  auto started = std::chrono::steady_clock::now();
  server_->stop();
  runner_.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_TRUE(idle.closed_by_server());
  client late(server_->port());
  // The listener is closed after stop, so connecting may fail. If it connects, the client must see
  // a close, not an answer.
  if (late.connected()) {
    late.send(get("/"));
    EXPECT_TRUE(late.receive().closed);
  }
}

// The pages folder does not exist, and the answer must be a notice mentioning "make build". An
// origin starting with "https:" turns on HSTS. Stopping before the assertions lets the thread join
// even when one fails.
TEST(ServerSetup, AnswersANoticeWhenTheClientIsNotBuiltAndUsesHstsOverHttps) {
  settings s;
  s.port = 0;
  s.pages_dir = fs::temp_directory_path() / "tankora-http-no-such-folder";
  s.public_origin = "https://tankora.example";
  ::testing::internal::CaptureStdout();
  server srv(s, handlers{echo_procedures, echo_identity});
  ::testing::internal::GetCapturedStdout();
  std::thread runner([&srv] { srv.run(); });
  client c(srv.port());
  c.send(get("/"));
  auto r = c.receive();
  srv.stop();
  runner.join();
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("make build"), std::string::npos);
  EXPECT_EQ(r.header("strict-transport-security"), "max-age=31536000");
}

// The first server takes a free port, and binding the same one again must fail in `listen` with a
// message naming the address and port.
TEST(ServerSetup, FailsClearlyWhenThePortIsTaken) {
  settings s;
  s.port = 0;
  ::testing::internal::CaptureStdout();
  server first(s, handlers{echo_procedures, echo_identity});
  s.port = first.port();
  try {
    server second(s, handlers{echo_procedures, echo_identity});
    ADD_FAILURE() << "a second server bound the same port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(s.port)),
              std::string::npos)
        << e.what();
  }
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace tankora::http
