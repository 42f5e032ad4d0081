// The HTTP layer in front of the real procedure dispatcher and identity
// service, on a scratch SQLite database.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <thread>

#include "http/server.h"
#include "http/test_client.h"
#include "identity/service.h"
#include "rpc/dispatcher.h"
#include "storage/database.h"
#include "storage/testing.h"

namespace tankora::http {
namespace {
namespace json = boost::json;
using testing::client;
using testing::get;

// The test builds the real identity service and a dispatcher over one migrated scratch database.
// It serves them on a second thread and sends five requests, each over its own connection,
// checking status codes and JSON bodies. The server is stopped and its thread joined before the
// database is closed.
TEST(ServerWithServices, SpeaksTheWireFormsOfTheDispatcherAndTheIdentityService) {
  storage::testing::scratch_database scratch(storage::backend::sqlite);
  auto db = storage::open(scratch.url(), 4);
  db->migrate();
  // The same origin string goes into both the identity settings and the dispatcher's config.
  const std::string origin = "http://127.0.0.1:1";
  identity::service identity(*db, identity::settings{origin});

  rpc::registry procedures;
  // Reading the field first and then checking in.ok() lets a missing or malformed "text" come back
  // as the input's own error instead of an echo.
  procedures.query("system.echo", rpc::access_rule::anyone(),
                   [](rpc::context&, rpc::input& in) -> rpc::result<json::value> {
                     auto text = in.text("text");
                     if (!in.ok()) return in.error();
                     return json::value{{"text", text}};
                   });
  // This procedure needs a signed-in caller, and the resolver given to the dispatcher below never
  // produces one.
  procedures.query("me.get", rpc::access_rule::signed_in(),
                   [](rpc::context& c, rpc::input&) -> rpc::result<json::value> {
                     return json::value{{"id", c.user().user_id}};
                   });
  // The last argument turns a bearer token into a caller; returning an empty optional for every
  // token leaves each request anonymous, which the UNAUTHORIZED check below relies on.
  rpc::dispatcher dispatcher(procedures, *db, identity, rpc::service_config{origin},
                             [](std::string_view) { return std::optional<rpc::caller>{}; });

  settings s;
  // Port 0 lets the system pick a free port, which the test reads back through srv.port().
  s.port = 0;
  s.pages_dir = "/nonexistent";
  ::testing::internal::CaptureStdout();
  // Whatever the constructor prints to standard output is captured around it and thrown away.
  server srv(s, dispatcher, identity);
  ::testing::internal::GetCapturedStdout();
  // run() blocks, so it gets its own thread; the lambda holds srv by reference, so srv must
  // outlive the join at the end.
  std::thread runner([&srv] { srv.run(); });

  // Each call opens a new client, sends the raw bytes and reads exactly one reply; the client
  // closes its socket when it goes out of scope.
  auto exchange = [&](const std::string& raw) {
    client c(srv.port());
    c.send(raw);
    return c.receive();
  };

  // {"0":{"text":"Awa & Diop"}} as the client encodes it.
  auto echoed = exchange(get(
      "/trpc/system.echo?batch=1&input=%7B%220%22%3A%7B%22text%22%3A%22Awa%20%26%20Diop%22%7D%7D"));
  EXPECT_EQ(echoed.status, 200);
  EXPECT_EQ(json::parse(echoed.body),
            json::parse(R"([{"result":{"data":{"text":"Awa & Diop"}}}])"));

  // Two procedures named in one comma-separated batch, with input given only for element "0".
  auto mixed = exchange(
      get("/trpc/system.echo,me.get?batch=1&input=%7B%220%22%3A%7B%22text%22%3A%22a%22%7D%7D",
          "Authorization: Bearer not-a-token\r\n"));
  // One element succeeds and the other fails, and the batch as a whole answers 207.
  EXPECT_EQ(mixed.status, 207);
  auto elements = json::parse(mixed.body).as_array();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_TRUE(elements[0].as_object().contains("result"));
  EXPECT_EQ(elements[1].at("error").at("data").at("code"), "UNAUTHORIZED");

  // POST against a query procedure; Content-Length 22 matches the exact byte count of the JSON
  // body.
  auto as_post = exchange(
      "POST /trpc/system.echo?batch=1 HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
      "Content-Length: 22\r\n\r\n{\"0\":{\"text\":\"hello\"}}");
  EXPECT_EQ(as_post.status, 405);
  EXPECT_EQ(json::parse(as_post.body).as_array().at(0).at("error").at("data").at("code"),
            "METHOD_NOT_SUPPORTED");

  // No session cookie is sent, so the client state carries a null session.
  auto client_state = exchange(get("/auth/v1/client"));
  EXPECT_EQ(client_state.status, 200);
  EXPECT_EQ(json::parse(client_state.body), json::parse(R"({"session":null})"));

  // The Origin header differs from the configured origin, so the identity service refuses the
  // request with 403 before looking at the body.
  auto foreign = exchange(
      "POST /auth/v1/tokens HTTP/1.1\r\nHost: t\r\nOrigin: https://evil.example\r\n"
      "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
  EXPECT_EQ(foreign.status, 403);
  EXPECT_NE(foreign.body.find("origin_mismatch"), std::string::npos);

  // Stop, join, then close: the server thread must be finished before the database under it goes
  // away.
  srv.stop();
  runner.join();
  db->close();
}

}  // namespace
}  // namespace tankora::http
