/*
 * Checks that a batched tRPC input and an invitation ticket after "?" are dropped while the comma
 * in a batched path stays, and that 1500 microseconds prints as "1.5ms".
 */
#include "http/access_log.h"

#include <gtest/gtest.h>

namespace tankora::http {
namespace {

TEST(AccessLine, NamesThePathButNeverTheQuery) {
  struct row {
    std::string_view target;
    std::string_view expected;
  };
  // The first target's query encodes an email address, which must not appear in the line.
  const row rows[] = {
      {"/trpc/me.get,station.list?batch=1&input=%7B%220%22%3A%7B%22email%22%3A%22a%40b.c%22%7D%7D",
       "GET /trpc/me.get,station.list 200 512B 1.5ms"},
      {"/auth/v1/invitations/accept?ticket=secret-ticket",
       "GET /auth/v1/invitations/accept 200 512B 1.5ms"},
      {"/assets/app.js", "GET /assets/app.js 200 512B 1.5ms"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(access_line("GET", r.target, 200, 512, std::chrono::microseconds(1500)), r.expected);
}

}  // namespace
}  // namespace tankora::http
